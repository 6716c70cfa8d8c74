#include "save_name_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace merivo::ui {

std::optional<QString> SaveNameRefusal(const QString& name) {
    const QString folder = QFileInfo(name).absolutePath();
    if (QFileInfo(folder).isDir()) return std::nullopt;
    return QCoreApplication::translate("merivo::ui::SaveDialog",
                                       "Папка <%1> не существует. Выберите существующую папку.")
        .arg(QDir::toNativeSeparators(folder));
}

}  // namespace merivo::ui

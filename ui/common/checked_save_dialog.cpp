#include "merivo/ui/common/checked_save_dialog.h"

#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace merivo::ui {

std::optional<QString> SaveNameRefusal(const QString& name) {
    const QString folder = QFileInfo(name).absolutePath();
    if (QFileInfo(folder).isDir()) return std::nullopt;
    return QCoreApplication::translate("merivo::ui::SaveDialog",
                                       "Папка <%1> не существует. Выберите существующую папку.")
        .arg(QDir::toNativeSeparators(folder));
}

CheckedSaveDialog::CheckedSaveDialog(QWidget* parent, const QString& initialName, const QString& filter,
                                     SaveNameCheck check, QString refusalCaption)
    : QFileDialog(parent, QString(), initialName, filter),
      check_(std::move(check)),
      refusalCaption_(std::move(refusalCaption)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

void CheckedSaveDialog::accept() {
    const QStringList chosen = selectedFiles();
    if (check_ && !chosen.isEmpty()) {
        if (const std::optional<QString> refusal = check_(chosen.front())) {
            QMessageBox box(QMessageBox::Warning, refusalCaption_, *refusal, QMessageBox::Ok, this);
            box.setDefaultButton(QMessageBox::Ok);
            box.exec();
            return;
        }
    }
    QFileDialog::accept();
}

}  // namespace merivo::ui

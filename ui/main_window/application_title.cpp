#include "application_title.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace merivo::ui {

QString ApplicationTitleFor(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0) name.truncate(stop);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() {
    if (QCoreApplication::instance() == nullptr) return {};
    return ApplicationTitleFor(QCoreApplication::applicationFilePath());
}

QString ErrorDisplayText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
    return message;
}

}  // namespace merivo::ui

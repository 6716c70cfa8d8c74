#include "merivo/ui/common/write_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace merivo::ui {
namespace {

QString Translated(const char* text) { return QCoreApplication::translate("merivo::ui::WriteFailure", text); }

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// What the file system tells of the failure now.
QString WhatWentWrong(const QString& fileName, WriteStage stage, qint64 bytes) {
    const QFileInfo file(fileName);
    const QString folder = file.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        return Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "Папки «%1» нет.")).arg(Native(folder));
    }
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReadOnly()) {
        return Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "Папка доступна только для чтения."));
    }
    if (file.isDir()) {
        return Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "На месте файла — папка с тем же именем."));
    }
    if (file.exists() && !file.isWritable()) {
        return Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "Файл доступен только для чтения."));
    }
    if (!folderInfo.isWritable()) {
        return Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "Нет права на запись в папку «%1»."))
            .arg(Native(folder));
    }
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes) {
        return Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "На диске нет места."));
    }
    return stage == WriteStage::Creating
               ? Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "Файл не удалось создать."))
               : Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "Запись файла прервалась."));
}

}  // namespace

QString WriteFailureExplanation(const QString& fileName, WriteStage stage, const QString& systemReason, qint64 bytes) {
    QString text = WhatWentWrong(fileName, stage, bytes);
    if (QFileInfo::exists(fileName) && !QFileInfo(fileName).isDir()) {
        text += QLatin1Char(' ') +
                Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "Прежний файл остался без изменений."));
    }
    QString reason = systemReason.trimmed();
    while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    if (!reason.isEmpty()) {
        text += QLatin1Char(' ') +
                Translated(QT_TRANSLATE_NOOP("merivo::ui::WriteFailure", "Система сообщает: %1.")).arg(reason);
    }
    return text;
}

}  // namespace merivo::ui

#pragma once

// Why a file could not be written, told in the window's language.

#include <QString>
#include <QtGlobal>

namespace merivo::ui {

enum class WriteStage {
    Creating,  // the file could not be created or could not take the old one's place
    Writing,   // writing its contents failed
};

// A sentence or two for the line under a failed save's own message: what
// went wrong, as far as the file system tells now (a missing folder, a
// read-only disk or file, a folder in the file's place, no right to write in
// the folder, a disk with less room than `bytes`), and the system's own
// words `systemReason`. The file is `fileName`; an earlier file of that name
// is left as it was.
QString WriteFailureExplanation(const QString& fileName, WriteStage stage, const QString& systemReason, qint64 bytes);

}  // namespace merivo::ui

#pragma once

#include <QByteArray>
#include <QString>

namespace merivo::ui {

// The bytes of a saved list: the box's text with every line break as CR LF
// (a line feed, a paragraph or line separator, each with a CR before it or
// not), in Windows-1251 ('?' for a character the code page cannot hold, and
// for half of a surrogate pair alone).
QByteArray ListFileBytes(const QString& boxText);

// Writes the bytes to the file, replacing it as a whole: the new content
// goes to a temporary file beside it that takes the file's place only when
// it is complete, so a failed write leaves an existing file as it was.
// Throws ExplainedFailure "Cannot create file <name>" when the file cannot
// be created or replaced, "Stream write error" when writing fails, each with
// what went wrong and the system's reason in the window's language.
void WriteListFile(const QString& fileName, const QByteArray& bytes);

}  // namespace merivo::ui

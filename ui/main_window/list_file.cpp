#include "list_file.h"

#include <stdexcept>

#include <QDir>
#include <QSaveFile>

#include "merivo/ui/common/write_failure.h"
#include "merivo/ui/main_window/generic_error_display.h"
#include "merivo/windows1251.h"

namespace merivo::ui {
namespace {

// A text box keeps its lines as paragraphs; a line break typed with
// Shift+Enter is a line separator inside one. Both end a line in the file,
// as a line feed does.
bool EndsALine(char16_t character) {
    return character == u'\n' || character == QChar::ParagraphSeparator || character == QChar::LineSeparator;
}

}  // namespace

QByteArray ListFileBytes(const QString& boxText) {
    // Every byte in one pass over the text: at most two bytes a character
    // (a line break becomes CR LF), the bytes written in place.
    const QChar* text = boxText.constData();
    const qsizetype length = boxText.size();
    QByteArray bytes(2 * length, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t character = text[i].unicode();
        if (EndsALine(character)) {
            *out++ = '\r';
            *out++ = '\n';
        } else if (character == u'\r' && i + 1 < length && EndsALine(text[i + 1].unicode())) {
            // A CR before a line break is part of that break.
        } else if (character < 0x80) {
            *out++ = static_cast<char>(character);
        } else if (QChar::isHighSurrogate(character) && i + 1 < length && text[i + 1].isLowSurrogate()) {
            *out++ = '?';  // beyond the code page, as every character outside the first 65536 is
            ++i;
        } else {
            *out++ = Windows1251Byte(character).value_or('?');  // a lone surrogate too
        }
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

void WriteListFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    const auto failure = [&](WriteStage stage) {
        const std::string text = stage == WriteStage::Creating
                                     ? "Cannot create file " + QDir::toNativeSeparators(fileName).toStdString()
                                     : std::string("Stream write error");
        return ExplainedFailure(text, WriteFailureExplanation(fileName, stage, file.errorString(), bytes.size()));
    };
    if (!file.open(QIODevice::WriteOnly)) throw failure(WriteStage::Creating);
    // QSaveFile buffers what is written, and in Qt 6.4 commit() does not
    // notice when that buffer fails to reach the disk (it reports success and
    // puts a truncated file in place). Flushing first makes the failure visible.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const ExplainedFailure failed = failure(WriteStage::Writing);
        file.cancelWriting();
        throw failed;
    }
    if (!file.commit()) {
        // The data could not be written out, or the finished file could not
        // take the old one's place.
        throw failure(file.error() == QFileDevice::WriteError ? WriteStage::Writing : WriteStage::Creating);
    }
}

}  // namespace merivo::ui

#include "reference_list_file.h"

#include <string>

#include "merivo/windows1251.h"

namespace merivo::ui {

QByteArray ReferenceListFileBytes(const QString& boxText) {
    QString text = boxText;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const std::string encoded = EncodeWindows1251(text.toStdString());
    return QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size()));
}

}  // namespace merivo::ui

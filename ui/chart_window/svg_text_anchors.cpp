#include "svg_text_anchors.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QString>

namespace merivo::ui {
namespace {

// The generator's sizes are pixels of a drawing at 96 dots per inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;

QString Attribute(const QString& attributes, const QString& name) {
    const QRegularExpression pattern(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QRegularExpression::escape(name)));
    return pattern.match(attributes).captured(1);
}

QString WithAttribute(QString attributes, const QString& name, const QString& value) {
    const QRegularExpression pattern(QStringLiteral("\\b%1=\"[^\"]*\"").arg(QRegularExpression::escape(name)));
    const QString replacement = QStringLiteral("%1=\"%2\"").arg(name, value);
    if (attributes.contains(pattern)) return attributes.replace(pattern, replacement);
    return attributes + QLatin1Char(' ') + replacement;
}

// The width Qt gave the text in the font the element names.
double TextWidth(const QString& attributes, const QString& text) {
    QFont font(Attribute(attributes, QStringLiteral("font-family")));
    font.setPointSizeF(Attribute(attributes, QStringLiteral("font-size")).toDouble() * kPointsPerPixel);
    const int weight = Attribute(attributes, QStringLiteral("font-weight")).toInt();
    if (weight > 0) font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(Attribute(attributes, QStringLiteral("font-style")) == QLatin1String("italic"));
    // Measured on a device of 96 dots per inch, whatever the screen's.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    return QFontMetricsF(font, &device).horizontalAdvance(text);
}

// The characters of an element's content, its entities read.
QString Unescaped(QString text) {
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    for (auto match = numeric.match(text); match.hasMatch(); match = numeric.match(text)) {
        const uint code = match.captured(2).toUInt(nullptr, match.captured(1).isEmpty() ? 10 : 16);
        text.replace(match.capturedStart(), match.capturedLength(),
                     QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
    }
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

}  // namespace

QByteArray AnchorSvgTextsAtTheirMiddle(const QByteArray& svg) {
    // <text ATTRIBUTES>CONTENT</text>, as the generator writes it (the
    // attributes may run over a line).
    static const QRegularExpression element(QStringLiteral("<text\\b([^>]*)>([^<]*)</text>"));
    const QString source = QString::fromUtf8(svg);
    QString result;
    result.reserve(source.size() + source.size() / 8);
    qsizetype copied = 0;
    for (auto matches = element.globalMatch(source); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        QString attributes = match.captured(1);
        const QString content = match.captured(2);
        const double x = Attribute(attributes, QStringLiteral("x")).toDouble();
        const double middle = x + TextWidth(attributes, Unescaped(content)) / 2.0;
        attributes = WithAttribute(attributes, QStringLiteral("x"), QString::number(middle, 'g', 8));
        attributes = WithAttribute(attributes, QStringLiteral("text-anchor"), QStringLiteral("middle"));
        const QString family = Attribute(attributes, QStringLiteral("font-family"));
        if (!family.contains(QLatin1String("sans-serif"))) {
            attributes =
                WithAttribute(attributes, QStringLiteral("font-family"), QStringLiteral("%1, sans-serif").arg(family));
        }
        result += QStringView(source).mid(copied, match.capturedStart() - copied);
        result += QStringLiteral("<text%1>%2</text>").arg(attributes, content);
        copied = match.capturedEnd();
    }
    result += QStringView(source).mid(copied);
    return result.toUtf8();
}

}  // namespace merivo::ui

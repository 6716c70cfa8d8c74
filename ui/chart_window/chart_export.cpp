#include "chart_export.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "control_chart_panel.h"
#include "merivo/ui/chart_window/control_chart_layout.h"
#include "svg_text_anchors.h"

namespace merivo::ui {
namespace {

// SVG and PDF take the panel's pixels at the resolution of the screen the
// window's layout is given for.
constexpr int kDrawingDotsPerInch = 96;
constexpr double kPointsPerInch = 72.0;

// The caption line under the chart: its font's size in pixels, and the room
// above and below it.
constexpr int kCaptionPixelSize = 12;
constexpr int kCaptionPadding = 4;

struct FormatInfo {
    ImageFormat format;
    const char* filter;
    const char* extension;
};

constexpr FormatInfo kFormats[] = {
    {ImageFormat::Png, "PNG (*.png)", "png"},
    {ImageFormat::Svg, "SVG (*.svg)", "svg"},
    {ImageFormat::Pdf, "PDF (*.pdf)", "pdf"},
};

const FormatInfo& InfoOf(ImageFormat format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) return info;
    }
    return kFormats[0];
}

QFont CaptionFont(const ControlChartPanel& panel) {
    QFont font = panel.font();
    font.setPixelSize(kCaptionPixelSize);
    return font;
}

int CaptionHeight(const ControlChartPanel& panel) {
    if (panel.CaptionLine().isEmpty()) return 0;
    return QFontMetrics(CaptionFont(panel)).height() + 2 * kCaptionPadding;
}

// The panel and, below it, its caption line, in the panel's pixels.
QSize PictureSize(const ControlChartPanel& panel) { return panel.size() + QSize(0, CaptionHeight(panel)); }

void DrawCaption(const ControlChartPanel& panel, QPainter* painter) {
    const QString caption = panel.CaptionLine();
    if (caption.isEmpty()) return;
    const QRectF strip(0, panel.height(), panel.width(), CaptionHeight(panel));
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawRect(strip);
    painter->setPen(Qt::black);
    painter->setFont(CaptionFont(panel));
    painter->drawText(strip, Qt::AlignCenter, caption);
    painter->restore();
}

// The picture as shapes and texts scaled into `target`.
void RenderPicture(ControlChartPanel& panel, QPainter* painter, const QRectF& target) {
    const QSizeF size = PictureSize(panel);
    painter->save();
    painter->translate(target.topLeft());
    painter->scale(target.width() / size.width(), target.height() / size.height());
    panel.RenderAsShapes(painter, QRectF(QPointF(0, 0), panel.size()));
    DrawCaption(panel, painter);
    painter->restore();
}

QByteArray PngBytes(ControlChartPanel& panel) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ChartImage(panel).save(&buffer, "PNG");
    return bytes;
}

QByteArray SvgBytes(ControlChartPanel& panel) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QSize size = PictureSize(panel);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(kDrawingDotsPerInch);
    generator.setTitle(ControlChartCaption());
    if (!panel.CaptionLine().isEmpty()) generator.setDescription(panel.CaptionLine());
    QPainter painter(&generator);
    RenderPicture(panel, &painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return AnchorSvgTextsAtTheirMiddle(bytes);
}

QByteArray PdfBytes(ControlChartPanel& panel) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(panel.CaptionLine().isEmpty()
                        ? ControlChartCaption()
                        : ControlChartCaption() + QStringLiteral(" — ") + panel.CaptionLine());
    writer.setCreator(QStringLiteral("Merivo"));
    writer.setResolution(kDrawingDotsPerInch);
    const QSizeF points = QSizeF(PictureSize(panel)) * (kPointsPerInch / kDrawingDotsPerInch);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    RenderPicture(panel, &painter, QRectF(0, 0, writer.width(), writer.height()));
    painter.end();
    return bytes;
}

}  // namespace

QString ImageFileFilters() {
    QStringList filters;
    for (const FormatInfo& info : kFormats) filters << QString::fromLatin1(info.filter);
    return filters.join(QStringLiteral(";;"));
}

std::optional<ImageFormat> FormatOfFilter(const QString& filter) {
    for (const FormatInfo& info : kFormats) {
        if (filter == QLatin1String(info.filter)) return info.format;
    }
    return std::nullopt;
}

QString ExtensionOfFilter(const QString& filter) {
    return QLatin1String(InfoOf(FormatOfFilter(filter).value_or(ImageFormat::Png)).extension);
}

std::optional<ImageFormat> FormatOfFileName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    for (const FormatInfo& info : kFormats) {
        if (suffix.compare(QLatin1String(info.extension), Qt::CaseInsensitive) == 0) return info.format;
    }
    return std::nullopt;
}

SaveTarget ResolveSaveTarget(const QString& chosenName, const QString& selectedFilter) {
    if (const auto named = FormatOfFileName(chosenName)) {
        return {chosenName, *named};
    }
    const ImageFormat format = FormatOfFilter(selectedFilter).value_or(ImageFormat::Png);
    return {chosenName + QLatin1Char('.') + QLatin1String(InfoOf(format).extension), format};
}

QImage ChartImage(ControlChartPanel& panel) {
    QImage chart = panel.grab().toImage();
    if (panel.CaptionLine().isEmpty()) return chart;
    const qreal ratio = chart.devicePixelRatio();
    QImage picture(PictureSize(panel) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(QPointF(0, 0), chart);
    DrawCaption(panel, &painter);
    painter.end();
    return picture;
}

QByteArray ChartFileBytes(ControlChartPanel& panel, ImageFormat format) {
    switch (format) {
        case ImageFormat::Png: return PngBytes(panel);
        case ImageFormat::Svg: return SvgBytes(panel);
        case ImageFormat::Pdf: return PdfBytes(panel);
    }
    return {};
}

std::optional<ChartSaveFailure> SaveChart(ControlChartPanel& panel, const QString& fileName, ImageFormat format) {
    const QByteArray bytes = ChartFileBytes(panel, format);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return ChartSaveFailure{WriteStage::Creating, file.errorString(), bytes.size()};
    }
    // QSaveFile buffers what is written, and in Qt 6.4 commit() does not
    // notice when that buffer fails to reach the disk: flushing first makes
    // such a failure visible before the old file is replaced.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return ChartSaveFailure{WriteStage::Writing, reason, bytes.size()};
    }
    if (!file.commit()) {
        const WriteStage stage = file.error() == QFileDevice::WriteError ? WriteStage::Writing : WriteStage::Creating;
        return ChartSaveFailure{stage, file.errorString(), bytes.size()};
    }
    return std::nullopt;
}

void PrintChart(ControlChartPanel& panel, QPrinter& printer) {
    QPainter painter(&printer);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF fitted = QSizeF(PictureSize(panel)).scaled(page.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((page.width() - fitted.width()) / 2.0, (page.height() - fitted.height()) / 2.0),
                        fitted);
    RenderPicture(panel, &painter, target);
}

void CopyChart(ControlChartPanel& panel) { QGuiApplication::clipboard()->setImage(ChartImage(panel)); }

}  // namespace merivo::ui

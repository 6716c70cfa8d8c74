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

namespace merivo::ui {
namespace {

// SVG and PDF take the panel's pixels at the resolution of the screen the
// window's layout is given for.
constexpr int kDrawingDotsPerInch = 96;
constexpr double kPointsPerInch = 72.0;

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
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(panel.size());
    generator.setViewBox(QRect(QPoint(0, 0), panel.size()));
    generator.setResolution(kDrawingDotsPerInch);
    generator.setTitle(ControlChartCaption());
    QPainter painter(&generator);
    panel.RenderAsShapes(&painter, QRectF(QPointF(0, 0), panel.size()));
    painter.end();
    return bytes;
}

QByteArray PdfBytes(ControlChartPanel& panel) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(ControlChartCaption());
    writer.setCreator(QStringLiteral("Merivo"));
    writer.setResolution(kDrawingDotsPerInch);
    const QSizeF points = QSizeF(panel.size()) * (kPointsPerInch / kDrawingDotsPerInch);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    panel.RenderAsShapes(&painter, QRectF(0, 0, writer.width(), writer.height()));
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

QImage ChartImage(ControlChartPanel& panel) { return panel.grab().toImage(); }

QByteArray ChartFileBytes(ControlChartPanel& panel, ImageFormat format) {
    switch (format) {
        case ImageFormat::Png: return PngBytes(panel);
        case ImageFormat::Svg: return SvgBytes(panel);
        case ImageFormat::Pdf: return PdfBytes(panel);
    }
    return {};
}

std::optional<QString> SaveChart(ControlChartPanel& panel, const QString& fileName, ImageFormat format) {
    const QByteArray bytes = ChartFileBytes(panel, format);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    // QSaveFile buffers what is written, and in Qt 6.4 commit() does not
    // notice when that buffer fails to reach the disk: flushing first makes
    // such a failure visible before the old file is replaced.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

void PrintChart(ControlChartPanel& panel, QPrinter& printer) {
    QPainter painter(&printer);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF fitted = QSizeF(panel.size()).scaled(page.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((page.width() - fitted.width()) / 2.0, (page.height() - fitted.height()) / 2.0),
                        fitted);
    panel.RenderAsShapes(&painter, target);
}

void CopyChart(ControlChartPanel& panel) { QGuiApplication::clipboard()->setImage(ChartImage(panel)); }

}  // namespace merivo::ui

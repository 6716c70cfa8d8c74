#pragma once

// The control chart as a file, on paper and on the clipboard, drawn as the
// panel shows it.

#include <optional>

#include <QByteArray>
#include <QString>

#include "merivo/ui/common/write_failure.h"

QT_BEGIN_NAMESPACE
class QImage;
class QPrinter;
QT_END_NAMESPACE

namespace merivo::ui {

class ControlChartPanel;

enum class ImageFormat { Png, Svg, Pdf };

// The filters of the save dialog, one per format, and the format of each.
QString ImageFileFilters();
std::optional<ImageFormat> FormatOfFilter(const QString& filter);
// The extension of a filter's format, without the dot ("png").
QString ExtensionOfFilter(const QString& filter);

// The format a file name's extension names (any case), if any.
std::optional<ImageFormat> FormatOfFileName(const QString& fileName);

// Where a chosen name and filter lead: a name whose extension names a format
// is saved in that format; any other name in the filter's format, with the
// filter's extension added.
struct SaveTarget {
    QString fileName;
    ImageFormat format;
};
SaveTarget ResolveSaveTarget(const QString& chosenName, const QString& selectedFilter);

// The panel as a picture of its size times the screen's device pixel ratio,
// exactly as on screen, and below it, for a chart of a known student, its
// caption line (ControlChartPanel::CaptionLine).
QImage ChartImage(ControlChartPanel& panel);

// The bytes of a file of the chart: PNG as ChartImage; SVG and PDF as
// drawings of lines, shapes and texts, the size of that picture at 96 dots
// per inch, titled with the chart's title (the SVG's texts anchored at their
// middles, so that any renderer centres them).
QByteArray ChartFileBytes(ControlChartPanel& panel, ImageFormat format);

// Why a chart could not be saved: at which stage, and the system's reason.
struct ChartSaveFailure {
    WriteStage stage;
    QString reason;
    qint64 bytes;  // what was to be written
};

// Writes the chart to `fileName` through a temporary file that takes the
// old file's place only once it is complete: a save that fails leaves an
// earlier file as it was. What failed, when it fails.
std::optional<ChartSaveFailure> SaveChart(ControlChartPanel& panel, const QString& fileName, ImageFormat format);

// Draws the chart with its caption line on the printer's page, scaled to fit, centred.
void PrintChart(ControlChartPanel& panel, QPrinter& printer);

// Puts ChartImage on the clipboard.
void CopyChart(ControlChartPanel& panel);

}  // namespace merivo::ui

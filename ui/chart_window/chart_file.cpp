#include "chart_file.h"

#include <memory>

#include <QApplication>
#include <QString>

#include "chart_export.h"
#include "control_chart_panel.h"
#include "merivo/ui/chart_window/control_chart_layout.h"

namespace merivo::ui {
namespace {

QtMessageHandler qtOwnMessages = nullptr;

// The toolkit's remarks about the platform without a display (no runtime
// folder, no window sizes to pass on) are no business of the command line's
// user; its errors still reach standard error.
void KeepSeriousMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        qtOwnMessages(type, context, message);
    }
}

// A widget application on the platform without a display, for as long as
// the program runs, unless the program has one of its own.
void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    qtOwnMessages = qInstallMessageHandler(KeepSeriousMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "merivo-cli";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

ChartOverlays OverlaysOf(const ChartFileOverlays& file) {
    ChartOverlays overlays;
    overlays.controlLimits = file.controlLimits;
    overlays.ruleViolations = file.ruleViolations;
    overlays.movingRangeChart = file.movingRangeChart;
    overlays.histogram = file.histogram;
    overlays.rules = file.westernElectricRules ? RuleChoice::WesternElectric : RuleChoice::AllNelson;
    return overlays;
}

}  // namespace

std::optional<std::string> DrawControlChartBytes(const std::string& fileName, const std::vector<float>& studiedSeries,
                                                 float upperLimit, float lowerLimit, const ChartFileOverlays& overlays,
                                                 const ChartSubject& subject, std::string& bytes) {
    const QString name = QString::fromStdString(fileName);
    const auto format = FormatOfFileName(name);
    if (!format) {
        return "the chart's file name must end in .png, .svg or .pdf: " + fileName;
    }
    EnsureApplication();

    // Laid out and drawn as a window would be, without being put on a screen.
    auto panel = std::make_unique<ControlChartPanel>();
    panel->setAttribute(Qt::WA_DontShowOnScreen);
    panel->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    panel->resize(kControlChartClientSize);
    panel->SetBreakListHint(QCoreApplication::translate("merivo::ui::ControlChartPanel",
                                                        "Список нарушений выводит merivo-cli с --analysis."));
    panel->SetSubject(subject);
    panel->SetData(studiedSeries, upperLimit, lowerLimit);
    panel->ApplyOverlays(OverlaysOf(overlays));
    panel->show();
    // The layout, and the axis scaling that follows it, come through the event loop.
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::processEvents();
    }
    const QByteArray file = ChartFileBytes(*panel, *format);
    if (file.isEmpty()) return "cannot draw the chart for " + fileName;
    bytes.assign(file.constData(), static_cast<std::size_t>(file.size()));
    return std::nullopt;
}

}  // namespace merivo::ui

#include "chart_view_setup.h"

#include <QBrush>
#include <QChart>
#include <QFont>
#include <QGraphicsLayout>
#include <QLegend>
#include <QValueAxis>

#include "merivo/ui/common/number_locale.h"

namespace merivo::ui {

void StyleChart(QChart* chart, const QString& title) {
    chart->setTitle(title);
    QFont titleFont(QStringLiteral("Arial"), 10, QFont::Bold);
    titleFont.setStyleHint(QFont::SansSerif);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(QBrush(Qt::black));
    chart->legend()->hide();
    // The back wall is not filled: the plot area shows the chart's background.
    chart->setPlotAreaBackgroundVisible(false);
    // The chart's background fills the whole view, square-cornered.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    const QMargins margins = chart->margins();
    chart->setMargins(QMargins(margins.left(), 0, margins.right(), 0));
    // Axis labels use the main window's decimal separator and no grouping.
    chart->setLocale(NumberLocale());
    chart->setLocalizeNumbers(true);
}

QValueAxis* AddValueAxis(QChart* chart, Qt::Alignment alignment, const char* name) {
    auto* axis = new QValueAxis;
    axis->setObjectName(QString::fromLatin1(name));
    axis->setMinorTickCount(0);
    chart->addAxis(axis, alignment);
    return axis;
}

}  // namespace merivo::ui

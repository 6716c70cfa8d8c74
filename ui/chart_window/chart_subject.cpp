#include "merivo/ui/chart_window/chart_subject.h"

#include <QCoreApplication>

namespace merivo::ui {

QString ChartCaptionLine(const ChartSubject& subject, std::size_t measurements) {
    if (!subject.Known()) return {};
    return QCoreApplication::translate("merivo::ui::ChartSubject",
                                       "%1 · зерно %2 · %3-я контрольная операция · измерений: %4")
        .arg(subject.fullName, QString::number(subject.seed), QString::number(subject.operation),
             QString::number(measurements));
}

QString SubjectFileName(const ChartSubject& subject, const QString& what) {
    if (!subject.Known()) return what;
    const QString stem = subject.fileNameStem.isEmpty() ? subject.fullName : subject.fileNameStem;
    return QStringLiteral("%1 — %2").arg(stem, what);
}

}  // namespace merivo::ui

#pragma once

// The list of the run rules' breaks in a window of its own, to read and to
// copy: every rule tested, its meaning and the points that break it.

#include <QDialog>

namespace merivo {
struct ControlChartAnalysis;
}

QT_BEGIN_NAMESPACE
class QPlainTextEdit;
QT_END_NAMESPACE

namespace merivo::ui {

class RuleBreakDialog final : public QDialog {
    Q_OBJECT

public:
    RuleBreakDialog(const ControlChartAnalysis& analysis, QWidget* parent = nullptr);

    QPlainTextEdit* List() const { return list_; }

private:
    QPlainTextEdit* list_ = nullptr;
};

}  // namespace merivo::ui

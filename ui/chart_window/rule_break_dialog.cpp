/*
 * Builds a dialog with a heading, a read-only text and two buttons. Everything shown is made from
 * the analysis in the constructor and no reference to it is kept, so an open dialog does not
 * follow later changes.
 */
#include "rule_break_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "merivo/control_chart_analysis.h"
#include "rule_break_list.h"

namespace merivo::ui {

RuleBreakDialog::RuleBreakDialog(const ControlChartAnalysis& analysis, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RuleBreakDialog"));
    setWindowTitle(tr("Нарушения правил"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(
        tr("Проверены %1; точек на карте: %2.").arg(RuleSelectionName(analysis.rules)).arg(analysis.count), this);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    list_ = new QPlainTextEdit(this);
    list_->setObjectName(QStringLiteral("RuleBreakList"));
    list_->setReadOnly(true);
    // Comes after setReadOnly, which sets these flags itself and could leave out selection by
    // keyboard.
    list_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    list_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    list_->setPlainText(RuleBreakListText(analysis));
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A button with ActionRole emits neither accepted nor rejected, so copying leaves the dialog
    // open; the whole text is copied, whatever is selected.
    QPushButton* copy = buttons->addButton(tr("Копировать"), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(list_->toPlainText()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 420);
}

}  // namespace merivo::ui

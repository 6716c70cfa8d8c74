#include "merivo/ui/chart_window/control_chart_window.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolTip>
#include <QVBoxLayout>

#include "chart_export.h"
#include "control_chart_panel.h"
#include "histogram_chart.h"
#include "merivo/ui/common/checked_save_dialog.h"
#include "moving_range_chart.h"
#include "rule_break_dialog.h"
#include "rule_break_list.h"
#include "rule_marks.h"

namespace merivo::ui {
namespace {

// The list of breaks a tooltip shows when the marks give way to a note.
constexpr int kToolTipListLines = 16;

// The name a picture is offered under, alone and after a student's full name.
constexpr const char* kSuggestedImageName = QT_TRANSLATE_NOOP("merivo::ui::TForm2", "Контрольная карта.png");
constexpr const char* kStudentsImageName = QT_TRANSLATE_NOOP("merivo::ui::TForm2", "контрольная карта.png");

// The last folder a chart was saved to, for the next save dialog.
QString& LastChartFolder() {
    static QString folder;
    return folder;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr(kControlChartCaption));
    // An ordinary sizeable window with the usual title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    panel_ = new ControlChartPanel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);

    Chart1 = panel_->IndividualsView();
    Series1 = panel_->StudiedSeries();
    Series2 = panel_->UpperLimitLine();
    Series3 = panel_->LowerLimitLine();
    Series4 = panel_->UnusedLine();

    BuildContextMenu();
    panel_->SetBreakListHint(tr("Список нарушений — в контекстном меню карты."));
    panel_->ApplyOverlays(RememberedChartOverlays());
    Chart1->viewport()->installEventFilter(this);
    placement_ = new WindowPlacement(this, kControlChartPosition, kControlChartClientSize);
    placement_->Place();
}

TForm2::~TForm2() = default;

QGraphicsRectItem* TForm2::TitleBox() const { return panel_->TitleBoxItem(); }

void TForm2::ScaleAxesToData() { panel_->ScaleAxesToData(); }

void TForm2::BuildContextMenu() {
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("ChartMenu"));
    const auto command = [this](const char* text, QKeySequence::StandardKey key, void (TForm2::*slot)()) {
        QAction* action = contextMenu_->addAction(tr(text));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        // Part of the window as well, so that the shortcut works without the menu.
        addAction(action);
        return action;
    };
    command(QT_TR_NOOP("Сохранить изображение…"), QKeySequence::Save, &TForm2::SaveImage);
    command(QT_TR_NOOP("Печать…"), QKeySequence::Print, &TForm2::Print);
    command(QT_TR_NOOP("Копировать"), QKeySequence::Copy, &TForm2::Copy);
    contextMenu_->addSeparator();

    AddOverlayAction(QT_TR_NOOP("Границы регулирования"), &ChartOverlays::controlLimits);
    AddOverlayAction(QT_TR_NOOP("Нарушения правил"), &ChartOverlays::ruleViolations);
    AddOverlayAction(QT_TR_NOOP("Карта скользящих размахов"), &ChartOverlays::movingRangeChart);
    AddOverlayAction(QT_TR_NOOP("Гистограмма"), &ChartOverlays::histogram);

    QMenu* rules = contextMenu_->addMenu(tr("Правила"));
    auto* group = new QActionGroup(rules);
    QAction* nelson = rules->addAction(tr("Все восемь правил Нельсона"));
    westernElectricAction_ = rules->addAction(tr("Четыре правила Western Electric"));
    for (QAction* action : {nelson, westernElectricAction_}) {
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, &TForm2::ApplyOverlayChoices);
    }
    const bool western = RememberedChartOverlays().rules == RuleChoice::WesternElectric;
    (western ? westernElectricAction_ : nelson)->setChecked(true);
    contextMenu_->addSeparator();
    QAction* list = contextMenu_->addAction(tr("Список нарушений…"));
    connect(list, &QAction::triggered, this, &TForm2::ShowRuleBreaks);

    // Escape closes the window as it closes any dialog; the platform's
    // shortcuts for closing a window do too, and Ctrl+W everywhere.
    auto* close = new QAction(this);
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    if (!closeKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_W))) closeKeys << QKeySequence(Qt::CTRL | Qt::Key_W);
    close->setShortcuts(closeKeys);
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    addAction(close);

    // Every view of the panel opens the same menu.
    for (QChartView* view : {Chart1, static_cast<QChartView*>(panel_->MovingRangeView()),
                             static_cast<QChartView*>(panel_->HistogramView())}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { contextMenu_->popup(view->mapToGlobal(at)); });
    }
}

QAction* TForm2::AddOverlayAction(const char* text, bool ChartOverlays::*flag) {
    QAction* action = contextMenu_->addAction(tr(text));
    action->setCheckable(true);
    action->setChecked(RememberedChartOverlays().*flag);
    connect(action, &QAction::toggled, this, &TForm2::ApplyOverlayChoices);
    overlayActions_.emplace_back(action, flag);
    return action;
}

void TForm2::ApplyOverlayChoices() {
    ChartOverlays& overlays = RememberedChartOverlays();
    for (const auto& [action, flag] : overlayActions_) {
        overlays.*flag = action->isChecked();
    }
    overlays.rules = westernElectricAction_->isChecked() ? RuleChoice::WesternElectric : RuleChoice::AllNelson;
    panel_->ApplyOverlays(overlays);
}

void TForm2::SaveImage() {
    const ChartSubject& subject = panel_->Subject();
    const QString suggested =
        QDir(LastChartFolder())
            .filePath(subject.Known() ? SubjectFileName(subject, tr(kStudentsImageName)) : tr(kSuggestedImageName));
    // A name in a folder that does not exist is refused inside the dialog,
    // which stays open; a name without an extension takes the chosen format's.
    CheckedSaveDialog dialog(this, suggested, ImageFileFilters(), SaveNameRefusal, windowTitle());
    const auto takeSuffixOf = [&dialog](const QString& filter) { dialog.setDefaultSuffix(ExtensionOfFilter(filter)); };
    takeSuffixOf(dialog.selectedNameFilter());
    connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffixOf);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty()) {
        return;
    }
    const SaveTarget target = ResolveSaveTarget(dialog.selectedFiles().value(0), dialog.selectedNameFilter());
    LastChartFolder() = QFileInfo(target.fileName).absolutePath();
    if (const auto failure = SaveChart(*panel_, target.fileName, target.format)) {
        QMessageBox::critical(
            this, windowTitle(),
            tr("Не удалось сохранить изображение в файл %1.\n%2")
                .arg(QDir::toNativeSeparators(target.fileName),
                     WriteFailureExplanation(target.fileName, failure->stage, failure->reason, failure->bytes)));
    }
}

void TForm2::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    // The preview's print button leads on to the system's print dialog.
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(windowTitle());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintChart(*panel_, *target); });
    preview.exec();
}

void TForm2::Copy() { CopyChart(*panel_); }

void TForm2::ShowRuleBreaks() {
    RuleBreakDialog dialog(panel_->EnsureAnalysis(), this);
    dialog.exec();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Chart1->viewport() && event->type() == QEvent::ToolTip) {
        ShowMarkToolTip(*static_cast<QHelpEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::ShowMarkToolTip(const QHelpEvent& event) {
    const RuleMarks* marks = panel_->Marks();
    const ControlChartAnalysis* analysis = panel_->Analysis();
    QString text;
    if (marks->isVisible() && analysis != nullptr) {
        const QPointF at = Chart1->chart()->mapFromScene(Chart1->mapToScene(event.pos()));
        if (const auto mark = marks->MarkAt(at)) {
            text = PointBreaksText(*analysis, static_cast<std::size_t>(marks->Marks()[*mark].x) - 1);
        } else if (const RuleMarkLayout layout = marks->CurrentLayout(); layout.crowded && layout.note.contains(at)) {
            QStringList lines = RuleBreakListText(*analysis).split(QLatin1Char('\n'));
            if (lines.size() > kToolTipListLines) {
                lines.resize(kToolTipListLines);
                lines << QStringLiteral("…");
            }
            text = lines.join(QLatin1Char('\n'));
        }
    }
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(event.globalPos(), text, Chart1->viewport());
}

void ShowControlChart(QWidget* owner, const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit,
                      const ChartSubject& subject) {
    QPointer<TForm2> form(new TForm2(owner));
    // However this function is left, the window does not outlive it.
    struct Destroyer {
        QPointer<TForm2>& form;
        ~Destroyer() { delete form.data(); }
    } destroyer{form};

    form->Panel()->SetSubject(subject);
    form->Panel()->SetData(studiedSeries, upperLimit, lowerLimit);
    form->exec();
}

}  // namespace merivo::ui

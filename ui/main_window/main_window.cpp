#include "merivo/ui/main_window/main_window.h"

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

#include "application_title.h"
#include "group_tab.h"
#include "line_list_delegate.h"
#include "line_list_model.h"
#include "line_list_view.h"
#include "list_file.h"
#include "list_stretch.h"
#include "menu_bar_keys.h"
#include "merivo/control_operation.h"
#include "merivo/number_text.h"
#include "merivo/roster.h"
#include "merivo/start_defaults.h"
#include "merivo/task_error.h"
#include "merivo/task_inputs.h"
#include "merivo/ui/common/number_locale.h"
#include "merivo/ui/common/window_placement.h"
#include "merivo/ui/main_window/generic_error_display.h"
#include "merivo/ui/main_window/window_dialogs.h"
#include "merivo/ui/translations/window_language.h"
#include "one_line_edit.h"
#include "run_beside_window.h"
#include "scroll_page.h"
#include "up_down.h"

namespace merivo::ui {

namespace {

// The window's run computes only the samples its selection reads; it runs
// beside the window, which paints meanwhile.
constexpr RunOptions kWindowRun{.pool = PoolStrategy::OnDemand};

// Where the window's frame stands on the screen; it is not centred.
constexpr QPoint kWindowPosition(207, 4);
// The least room between a control and its neighbour, so that focus frames
// and descenders do not touch the next frame.
constexpr int kClearance = 2;

// The window's font: "MS Sans Serif", 11 pixels (8 points at 96 dpi), or the
// closest sans serif font of the system.
QFont WindowFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

// Places a control at its place on the window (x, y, width x height at 96 dpi).
template <typename Control>
Control* Place(Control* control, const char* name, int x, int y, int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(x, y, width, height);
    return control;
}

// Controls that size themselves to their caption (labels, the check box,
// the radio buttons) grow when the system's font needs more room than the
// original one did.
template <typename Control>
Control* PlaceAutoSized(Control* control, const char* name, int x, int y, int width, int height) {
    Place(control, name, x, y, width, height);
    const QSize hint = control->sizeHint();
    control->resize(std::max(width, hint.width()), std::max(height, hint.height()));
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int width, int height) {
    return PlaceAutoSized(new QLabel(caption, parent), name, x, y, width, height);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int width = 121, int height = 21) {
    return Place(new OneLineEdit(parent), name, x, y, width, height);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int width,
                        int height) {
    return Place(new QPushButton(caption, parent), name, x, y, width, height);
}

// Enter and the keypad's Enter press the push button that has the focus, as
// Space does. Outside a dialog a push button takes no Enter unless it is
// "auto default".
void EnterPressesButtons(QWidget* window) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) button->setAutoDefault(true);
}

// The caption of a list, in its own font and colour, as high as its font
// needs: the list goes right below it, clear of its descenders.
QLabel* MakeListCaption(QWidget* parent, const char* name, const QString& caption, const QFont& font,
                        const QPalette& palette, int x, int width) {
    auto* label = new QLabel(caption, parent);
    label->setFont(font);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(label, name, x, 0, std::max(width, label->sizeHint().width()), label->sizeHint().height());
    return label;
}

// A spin button at the right edge of its field, which only the spin button
// and the arrow keys change.
UpDown* MakeUpDown(QLineEdit* field, QWidget* parent, const char* name) {
    field->setReadOnly(true);
    const QRect at = field->geometry();
    auto* upDown = Place(new UpDown(field, parent), name, at.right() + 1, at.y(), 15, at.height());
    upDown->SetRange(kLeastPercent, kGreatestPercent);
    return upDown;
}

// The radio button of a control operation, one below the other in its group.
QRadioButton* MakeRadioButton(QGroupBox* group, const char* name, ControlOperationNumber operation, int width) {
    const QString caption = WindowTextOfEngine(operation.Definition().caption);
    return PlaceAutoSized(new QRadioButton(caption, group), name, 16, 24 * operation.Number(), width, 17);
}

// A list is at least wide enough for a number text of 15 digits with a sign
// and a separator on one line, as in the original with its narrower font.
LineListView* MakeList(QWidget* parent, const char* name, int x, int y, int width, int height) {
    auto* list = Place(new LineListView(parent), name, x, y, width, height);
    const int needed = list->fontMetrics().horizontalAdvance(QStringLiteral("-8,88888888888889")) +
                       2 * LineListDelegate::kTextIndent + 2 * list->frameWidth() +
                       list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + 4;
    list->resize(std::max(width, needed), height);
    return list;
}

// The width that a check box needs for its caption without trailing blanks.
int VisibleCaptionWidth(const QCheckBox* check) {
    const QFontMetrics metrics = check->fontMetrics();
    const QString caption = check->text();
    return check->sizeHint().width() - metrics.horizontalAdvance(caption) +
           metrics.horizontalAdvance(caption.trimmed());
}

// A tab page is at least as large as the original page and holds all its controls.
void FitPage(QWidget* page) {
    const QRect used = page->childrenRect();
    page->setMinimumSize(std::max(393, used.right() + 9), std::max(477, used.bottom() + 5));
}

QString StartText(InputField field) {
    const std::string_view text = StartFieldText(field);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A spin button's field starts with the button's position.
void StartAt(UpDown* upDown, InputField field) { upDown->SetPosition(StartText(field).toInt()); }

// A tab page in a scroll page of its own, so that a screen smaller than the
// window still reaches every control.
QWidget* MakeTabSheet(QTabWidget* tabs, const char* name, const char* scrollName) {
    auto* scroll = new ScrollPage(tabs);
    scroll->setObjectName(QLatin1String(scrollName));
    // The page has its parent from the start, so that the controls measure
    // their captions in the window's font.
    auto* page = new QWidget(scroll->viewport());
    page->setObjectName(QLatin1String(name));
    return page;
}

void AddTabSheet(QTabWidget* tabs, QWidget* page, const QString& caption) {
    auto* scroll = qobject_cast<ScrollPage*>(page->parentWidget()->parentWidget());
    scroll->setWidget(page);
    // A scroll area fills its page with the window's colour; the tab
    // control's own, lighter page shows through instead.
    page->setAutoFillBackground(false);
    tabs->addTab(scroll, caption);
}

// The window's size in `room`: its natural size, and where that does not
// fit, room for the scroll bar that the pages then show across the other way.
QSize SizeWithScrollBars(QSize natural, int scrollBar, QSize room) {
    QSize wanted = natural;
    if (natural.height() > room.height()) wanted.rwidth() += scrollBar;
    if (natural.width() > room.width()) wanted.rheight() += scrollBar;
    return wanted;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease: return true;
        default: return false;
    }
}

}  // namespace

// Holds the window for the length of a run: the user's input to the window
// is dropped until the run ends, so that nothing else, a second run least of
// all, can start in between. Windows of their own that the run opens (the
// message boxes, the chart) take input as usual.
class TForm1::RunScope {
public:
    explicit RunScope(TForm1& form) : form_(form) {
        form_.running_ = true;
        qApp->installEventFilter(&form_);
    }
    ~RunScope() {
        qApp->removeEventFilter(&form_);
        form_.running_ = false;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // Input that arrived during the run and is still queued is delivered now,
    // while the filter drops it, instead of after the run.
    static void DropQueuedInput() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

private:
    TForm1& form_;
};

TForm1::TForm1(WindowDialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Merivo 5"));
    setFont(WindowFont(11));

    BuildMenu();
    BuildPages();
    SetTabOrder();
    EnterPressesButtons(this);

    // The window sizes itself to its content, the tab control below the menu,
    // as far as the screen allows; it may be made larger.
    const QSize natural = sizeHint().expandedTo(QSize(401, menuBar()->sizeHint().height() + 505));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    new WindowPlacement(this, kWindowPosition,
                        [natural, scrollBar](QSize room) { return SizeWithScrollBars(natural, scrollBar, room); });

    ReadDecimalSeparator();
    FormCreate();
    // Typing goes into the surname from the start, replacing it.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

TForm1::~TForm1() = default;

void TForm1::Handle(Handler handler) {
    ShowingFailures(dialogs_, this, [this, handler] {
        try {
            (this->*handler)();
        } catch (const TaskError& error) {
            if (error.Pattern() != kNotARealNumber || error.Values().size() != 1) throw;
            throw ExplainedFailure(error.what(), NotARealNumberExplanation(error.Values().front()));
        }
    });
}

QString TForm1::NotARealNumberExplanation(const std::string& text) const {
    // The run reads the nominal value and then the number of measurements so.
    const QString shown = QString::fromStdString(text);
    const QLabel* field = Edit4->text() == shown ? Label4 : Label8;
    const std::optional<std::int32_t> whole = TryReadWholeNumber(text);
    QString explanation = tr("Значение «%1» поля «%2» не читается как десятичное число.").arg(shown, field->text());
    if (whole) explanation += QLatin1Char(' ') + tr("Введите его десятичными цифрами: %1.").arg(*whole);
    return explanation;
}

void TForm1::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Each menu and item with its letter: Alt and the letter opens the menu.
    QMenu* file = bar->addMenu(tr("&Файл"));
    file->setObjectName(QStringLiteral("N1Menu"));
    N1 = file->menuAction();
    N1->setObjectName(QStringLiteral("N1"));
    N3 = file->addAction(tr("&Выход"));
    N3->setObjectName(QStringLiteral("N3"));
    QMenu* help = bar->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("N4Menu"));
    N4 = help->menuAction();
    N4->setObjectName(QStringLiteral("N4"));
    N5 = help->addAction(tr("&О программе"));
    N5->setObjectName(QStringLiteral("N5"));
    connect(N3, &QAction::triggered, this, [this] { Handle(&TForm1::N3Click); });
    connect(N5, &QAction::triggered, this, [this] { Handle(&TForm1::N5Click); });
    new MenuBarKeys(this, [this] { return !running_; });
}

void TForm1::BuildPages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = MakeTabSheet(PageControl1, "TabSheet1", "ScrollBox1");
    TabSheet2 = MakeTabSheet(PageControl1, "TabSheet2", "ScrollBox2");
    BuildInputTab(TabSheet1);
    BuildResultsTab(TabSheet2);
    AddTabSheet(PageControl1, TabSheet1, tr("Исходные данные"));
    AddTabSheet(PageControl1, TabSheet2, tr("Выходные данные"));
    auto* groupScroll = new ScrollPage(PageControl1);
    groupScroll->setObjectName(QStringLiteral("ScrollBox3"));
    TabSheet3 = new GroupTab(dialogs_, *this, groupScroll->viewport());
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    connect(TabSheet3, &GroupTab::ClassFieldRefused, this, [this](InputField field) {
        PageControl1->setCurrentIndex(0);
        Field(field)->setFocus(Qt::OtherFocusReason);
    });
    AddTabSheet(PageControl1, TabSheet3, tr("Группа"));
    PageControl1->setCurrentIndex(0);
    setCentralWidget(PageControl1);
}

void TForm1::BuildInputTab(QWidget* page) {
    BuildNameFields(page);
    BuildLimitFields(page);
    BuildControlOperations(page);
    BuildSettingsAndResults(page);
    BuildStartAndProgress(page);
    KeepCheckBoxClear();
    FitPage(page);
    ConnectInputTab();
}

void TForm1::BuildNameFields(QWidget* page) {
    Label1 = MakeLabel(page, "Label1", tr("Фамилия"), 40, 16, 49, 13);
    Edit1 = MakeEdit(page, "Edit1", 8, 32);
    Label2 = MakeLabel(page, "Label2", tr("Имя"), 56, 56, 22, 13);
    Edit2 = MakeEdit(page, "Edit2", 8, 72);
    Label3 = MakeLabel(page, "Label3", tr("Отчество"), 40, 96, 47, 13);
    Edit3 = MakeEdit(page, "Edit3", 8, 112);
    Label4 = MakeLabel(page, "Label4", tr("Номинальное значение"), 16, 160, 120, 13);
    Edit4 = MakeEdit(page, "Edit4", 8, 176);
}

void TForm1::BuildLimitFields(QWidget* page) {
    CheckBox1 = PlaceAutoSized(new QCheckBox(tr("Границы по ТЗ известны "), page), "CheckBox1", 8, 208, 161, 17);
    CheckBox1->setChecked(kStartLimitsKnown);

    Label5 = MakeLabel(page, "Label5", tr("Верхняя граница по ТЗ %"), 8, 232, 123, 13);
    Edit5 = MakeEdit(page, "Edit5", 8, 248);
    // The hint text of the original window, never displayed there since its hints are off.
    Edit5->setAccessibleDescription(tr("Верхняя граница"));
    UpDown1 = MakeUpDown(Edit5, page, "UpDown1");
    StartAt(UpDown1, InputField::UpperPercent);

    Label6 = MakeLabel(page, "Label6", tr("Нижняя граница по ТЗ %"), 8, 272, 121, 13);
    // In line with the fields above and below (the original had it one pixel to the right).
    Edit6 = MakeEdit(page, "Edit6", 8, 288);
    UpDown2 = MakeUpDown(Edit6, page, "UpDown2");
    StartAt(UpDown2, InputField::LowerPercent);

    Label11 = MakeLabel(page, "Label11", tr("ВДФ"), 8, 312, 27, 13);
    Edit7 = MakeEdit(page, "Edit7", 8, 328);
    UpDown3 = MakeUpDown(Edit7, page, "UpDown3");
    StartAt(UpDown3, InputField::DefectPercent);
}

void TForm1::BuildControlOperations(QWidget* page) {
    GroupBox1 = Place(new QGroupBox(tr("Контрольные операции"), page), "GroupBox1", 176, 32, 201, 121);
    RadioButton1 = MakeRadioButton(GroupBox1, "RadioButton1", ControlOperationNumber::Numbered(1), 169);
    RadioButton2 = MakeRadioButton(GroupBox1, "RadioButton2", ControlOperationNumber::Numbered(2), 153);
    RadioButton3 = MakeRadioButton(GroupBox1, "RadioButton3", ControlOperationNumber::Numbered(3), 169);
    RadioButton4 = MakeRadioButton(GroupBox1, "RadioButton4", ControlOperationNumber::Numbered(4), 169);
    OperationButton(kStartControlOperation)->setChecked(true);
}

QRadioButton* TForm1::OperationButton(ControlOperationNumber operation) const {
    const std::array buttons = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    static_assert(std::tuple_size_v<decltype(buttons)> == kControlOperations.size(), "a radio button per operation");
    return buttons[static_cast<std::size_t>(operation.Number() - 1)];
}

void TForm1::BuildSettingsAndResults(QWidget* page) {
    GroupBox2 = Place(new QGroupBox(tr("Настройка "), page), "GroupBox2", 176, 160, 201, 81);
    Label8 = MakeLabel(GroupBox2, "Label8", tr("Кол-во измерений"), 16, 24, 93, 13);
    Edit8 = MakeEdit(GroupBox2, "Edit8", 16, 40);

    GroupBox3 = Place(new QGroupBox(tr("Результаты"), page), "GroupBox3", 176, 248, 201, 73);
    Label14 = MakeLabel(GroupBox3, "Label14", tr("Бракованные"), 12, 20, 69, 13);
    Edit13 = MakeEdit(GroupBox3, "Edit13", 16, 36);
    Edit13->setText(QStringLiteral("0"));
    Edit13->setReadOnly(true);
}

void TForm1::KeepCheckBoxClear() {
    // The check box's caption, wider in the system's font than in the
    // original one, reaches under the "Настройка" frame: the right-hand
    // column moves right as far as the visible caption needs, and the check
    // box, whose focus frame takes in the trailing blank, ends where its
    // visible caption ends.
    const int needed = CheckBox1->x() + VisibleCaptionWidth(CheckBox1) + kClearance + 1;
    const int shift = std::max(0, needed - GroupBox2->x());
    for (QWidget* group : std::initializer_list<QWidget*>{GroupBox1, GroupBox2, GroupBox3}) {
        group->move(group->x() + shift, group->y());
    }
    // The progress bar ends under the column, as before.
    ProgressBar1->resize(ProgressBar1->width() + shift, ProgressBar1->height());
    CheckBox1->resize(std::min(CheckBox1->width(), GroupBox2->x() - kClearance - 1 - CheckBox1->x()),
                      CheckBox1->height());
}

void TForm1::BuildStartAndProgress(QWidget* page) {
    Button1 = MakeButton(page, "Button1", tr("Старт"), 16, 360, 75, 25);
    Label9 = new QLabel(tr("Статус генерации данных:"), page);
    Label9->setFont(WindowFont(13));
    PlaceAutoSized(Label9, "Label9", 8, 392, 172, 16);

    ProgressBar1 = Place(new QProgressBar(page), "ProgressBar1", 8, 416, 369, 16);
    ProgressBar1->setRange(0, 50);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

void TForm1::ConnectInputTab() {
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { Handle(&TForm1::CheckBox1Click); });
    // The radio buttons in one group, each known by its control operation's number.
    auto* operations = new QButtonGroup(this);
    operations->setObjectName(QStringLiteral("ControlOperations"));
    for (const ControlOperationNumber operation : ControlOperationNumber::All()) {
        operations->addButton(OperationButton(operation), operation.Number());
    }
    connect(operations, &QButtonGroup::idToggled, this, [this](int chosen, bool on) {
        static constexpr std::array kHandlers = {&TForm1::RadioButton1Click, &TForm1::RadioButton2Click,
                                                 &TForm1::RadioButton3Click, &TForm1::RadioButton4Click};
        static_assert(kHandlers.size() == kControlOperations.size(), "a handler per operation");
        if (on) Handle(kHandlers[static_cast<std::size_t>(chosen - 1)]);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Handle(&TForm1::Button1Click); });
}

void TForm1::BuildResultsTab(QWidget* page) {
    QFont listCaption = WindowFont(13);
    listCaption.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                             QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    QPalette green;
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));

    // The lists start below the taller caption, clear of its descenders, and
    // end where they ended with the original's font.
    Label15 = MakeListCaption(page, "Label15", tr("Исследуемый ТП"), listCaption, green, 24, 114);
    Label16 = MakeListCaption(page, "Label16", tr("Устоявшийся ТП"), listCaption, green, 232, 108);
    const int listTop = std::max({16, Label15->geometry().bottom(), Label16->geometry().bottom()}) + 1 + kClearance;
    constexpr int kListBottom = 16 + 353;
    Memo1 = MakeList(page, "Memo1", 24, listTop, 129, kListBottom - listTop);
    Button2 = MakeButton(page, "Button2", tr("Сохранить"), 24, 374, Memo1->width(), 25);
    Memo2 = MakeList(page, "Memo2", 232, listTop, 128, kListBottom - listTop);
    // Level with Button2; the original's two pixels lower made the pair look
    // uneven and touched the caption below.
    Button3 = MakeButton(page, "Button3", tr("Сохранить"), 232, 374, Memo2->width(), 25);

    Label7 = MakeLabel(page, "Label7", tr("Среднее"), 232, 400, 43, 13);
    Edit9 = MakeEdit(page, "Edit9", 232, 416, 129, 21);
    Label10 = MakeLabel(page, "Label10", tr("Дисперсия"), 232, 440, 57, 13);
    Edit10 = MakeEdit(page, "Edit10", 232, 456, 129, 21);
    // The seed of the last run, as the command line prints it, so that a
    // student and an instructor can compare seeds at a glance.
    Label17 = MakeLabel(page, "Label17", tr("Зерно"), 24, 400, 31, 13);
    Edit14 = MakeEdit(page, "Edit14", 24, 416, Memo1->width(), 21);
    Edit14->setReadOnly(true);
    FitPage(page);
    // A larger window shows more lines of both lists.
    new ListStretch(page, {Memo1, Memo2});

    connect(Button2, &QPushButton::clicked, this, [this] { Handle(&TForm1::Button2Click); });
    connect(Button3, &QPushButton::clicked, this, [this] { Handle(&TForm1::Button3Click); });
}

void TForm1::SetTabOrder() {
    // The input tab, then the results tab. The spin buttons and the progress
    // bar take no focus; they keep their places in the chain all the same.
    QWidget* const order[] = {
        Edit1,        Edit2,        Edit3, Edit4,   Edit5,   Edit6,   Edit7,   RadioButton1, RadioButton2,
        RadioButton3, RadioButton4, Edit8, Button1, UpDown1, UpDown2, UpDown3, ProgressBar1, Edit13,
        CheckBox1,    Memo1,        Memo2, Button2, Button3, Edit9,   Edit10,  Edit14,
    };
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::FormCreate() {
    // The fields that no spin button fills.
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (input.reading == InputReading::Name || input.reading == InputReading::FieldText) {
            Field(*input.field)->setText(StartText(*input.field));
        }
    }
    controlOperation_ = kStartControlOperation;
}

void TForm1::Button1Click() {
    // The window drops input during a run; this guards against a call from
    // anywhere else all the same.
    if (running_) return;
    // The fields as the run reads them: the window takes no input during a run.
    lastRun_ = SubjectOfFields();
    std::exception_ptr failure;
    {
        RunScope scope(*this);
        try {
            RunBesideWindow(*this, [](TaskView& view) { RunTask(view, kWindowRun); });
        } catch (...) {
            failure = std::current_exception();
        }
        // A failed run shows exactly the lines that it appended.
        FlushLists();
        RunScope::DropQueuedInput();
    }
    if (failure) std::rethrow_exception(failure);
}

void TForm1::Button2Click() { SaveList(Memo1, studiedFileName_, tr("исследуемый ТП.txt"), settledFileName_); }

void TForm1::Button3Click() { SaveList(Memo2, settledFileName_, tr("устоявшийся ТП.txt"), studiedFileName_); }

void TForm1::SaveList(const LineListView* list, QString& lastName, const QString& listName,
                      const QString& otherListsName) {
    // Each list is offered the name it was last saved under; before that, a
    // name made from the student's full name, in the folder the other list
    // went to.
    QString offered = lastName;
    if (offered.isEmpty() && lastRun_.Known()) {
        const QString name = SubjectFileName(lastRun_, listName);
        offered = otherListsName.isEmpty() ? name : QFileInfo(otherListsName).dir().filePath(name);
    }
    // The folder of the name must exist: the dialog refuses any other name and stays open.
    const std::optional<QString> chosen =
        dialogs_.AskSaveFileName(this, offered, QStringLiteral("*.txt"), QStringLiteral("txt"), SaveNameRefusal);
    if (!chosen) return;
    lastName = *chosen;
    WriteListFile(lastName, ListFileBytes(list->PlainText()));
}

void TForm1::CheckBox1Click() {
    const bool shown = CheckBox1->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{Edit5, Edit6, Label5, Label6, UpDown1, UpDown2}) {
        control->setVisible(shown);
    }
}

void TForm1::RadioButton1Click() { controlOperation_ = ControlOperationNumber::Numbered(1); }
void TForm1::RadioButton2Click() { controlOperation_ = ControlOperationNumber::Numbered(2); }
void TForm1::RadioButton3Click() { controlOperation_ = ControlOperationNumber::Numbered(3); }
void TForm1::RadioButton4Click() { controlOperation_ = ControlOperationNumber::Numbered(4); }

void TForm1::N3Click() { close(); }

void TForm1::N5Click() { dialogs_.ShowAbout(this); }

QLineEdit* TForm1::Field(InputField field) const {
    switch (field) {
        case InputField::Surname: return Edit1;
        case InputField::FirstName: return Edit2;
        case InputField::Patronymic: return Edit3;
        case InputField::NominalValue: return Edit4;
        case InputField::UpperPercent: return Edit5;
        case InputField::LowerPercent: return Edit6;
        case InputField::DefectPercent: return Edit7;
        case InputField::MeasurementCount: return Edit8;
    }
    throw std::logic_error("unknown input field");
}

std::string TForm1::FieldText(InputField field) const { return Field(field)->text().toStdString(); }

bool TForm1::LimitsKnown() const { return CheckBox1->isChecked(); }

void TForm1::ReportInputError(const std::string& message, InputField focus) {
    FlushLists();
    dialogs_.ShowMessage(this, ApplicationTitle(), WindowTextOfEngine(message));
    Field(focus)->setFocus(Qt::OtherFocusReason);
}

void TForm1::ClearSettledList() { Memo2->Lines()->Clear(); }

void TForm1::ClearStudiedList() { Memo1->Lines()->Clear(); }

void TForm1::SetDefectsText(const std::string& text) { Edit13->setText(QString::fromStdString(text)); }

std::string TForm1::DefectsText() const { return Edit13->text().toStdString(); }

void TForm1::SetProgressMaximum(std::int32_t maximum) {
    // QProgressBar would reset a position beyond the new maximum to empty;
    // it stays at the maximum instead, as the position of the classic control does.
    const int position = ProgressBar1->value();
    ProgressBar1->setMaximum(maximum);
    if (position > maximum) ProgressBar1->setValue(maximum);
}

void TForm1::SetProgressPosition(std::int32_t position) {
    // The bar repaints itself when it gains a step that shows.
    ProgressBar1->setValue(position);
}

void TForm1::AppendSettledLine(const std::string& line) { Memo2->Lines()->Append(line); }

void TForm1::AppendSettledLines(const LineTexts& lines) { Memo2->Lines()->Append(lines); }

void TForm1::SetMeanText(const std::string& text) { Edit9->setText(QString::fromStdString(text)); }

void TForm1::SetVarianceText(const std::string& text) { Edit10->setText(QString::fromStdString(text)); }

void TForm1::NameSeedComputed(std::uint32_t seed) {
    lastRun_.seed = seed;
    Edit14->setText(QString::number(seed));
}

void TForm1::AppendStudiedLine(const std::string& line) { Memo1->Lines()->Append(line); }

void TForm1::AppendStudiedLines(const LineTexts& lines) { Memo1->Lines()->Append(lines); }

void TForm1::ShowControlChart(const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit) {
    FlushLists();
    dialogs_.ShowControlChart(this, studiedSeries, upperLimit, lowerLimit, lastRun_);
}

ChartSubject TForm1::SubjectOfFields() const {
    RosterRow names;
    names.surname = FieldText(InputField::Surname);
    names.firstName = FieldText(InputField::FirstName);
    names.patronymic = FieldText(InputField::Patronymic);
    ChartSubject subject;
    subject.fullName = QStringList{Edit1->text(), Edit2->text(), Edit3->text()}.join(QLatin1Char(' '));
    subject.fileNameStem = QString::fromStdString(StudentFolderNames({names}).front());
    subject.operation = controlOperation_.Number();
    return subject;
}

void TForm1::FlushLists() {
    Memo1->Lines()->Flush();
    Memo2->Lines()->Flush();
}

void TForm1::ReadDecimalSeparator() { decimalSeparator_ = NumberLocale().decimalPoint().toStdString(); }

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A run holds the window until it ends.
    if (running_) {
        event->ignore();
        return;
    }
    // A batch of the group tab is cancelled first, if the user wants that.
    if (!TabSheet3->ConfirmClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (running_ && IsUserInput(event->type()) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace merivo::ui

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "merivo/task.h"
#include "merivo/ui/chart_window/chart_subject.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace merivo::ui {

class GroupTab;
class LineListView;
class UpDown;
class WindowDialogs;

// The main window "Merivo 5": the input tab "Исходные данные", where the user
// enters a student's data and starts a run, and the results tab
// "Выходные данные" with the two value lists and their save buttons. The
// window is the TaskView of the runs it starts.
class TForm1 final : public QMainWindow, public TaskView {
    Q_OBJECT

public:
    // The program passes the system's dialogs; tests pass their own.
    explicit TForm1(WindowDialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // The handlers.
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void N3Click();
    void N5Click();

    // TaskView.
    std::string FieldText(InputField field) const override;
    bool LimitsKnown() const override;
    ControlOperationNumber ControlOperation() const override { return controlOperation_; }
    std::string DecimalSeparator() const override { return decimalSeparator_; }
    void ReportInputError(const std::string& message, InputField focus) override;
    void ClearSettledList() override;
    void ClearStudiedList() override;
    void SetDefectsText(const std::string& text) override;
    std::string DefectsText() const override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void AppendSettledLine(const std::string& line) override;
    void AppendSettledLines(const LineTexts& lines) override;
    void SetMeanText(const std::string& text) override;
    void SetVarianceText(const std::string& text) override;
    void AppendStudiedLine(const std::string& line) override;
    void AppendStudiedLines(const LineTexts& lines) override;
    void NameSeedComputed(std::uint32_t seed) override;
    void ShowControlChart(const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RunScope;
    using Handler = void (TForm1::*)();

    void BuildMenu();
    void BuildPages();
    void BuildInputTab(QWidget* page);
    void BuildNameFields(QWidget* page);
    void BuildLimitFields(QWidget* page);
    void BuildControlOperations(QWidget* page);
    QRadioButton* OperationButton(ControlOperationNumber operation) const;
    void BuildSettingsAndResults(QWidget* page);
    void BuildStartAndProgress(QWidget* page);
    void KeepCheckBoxClear();
    void ConnectInputTab();
    void BuildResultsTab(QWidget* page);
    void SetTabOrder();
    void ReadDecimalSeparator();
    QLineEdit* Field(InputField field) const;
    // Saves `list`, last saved as `lastName` (which it sets), the
    // other list as `otherListsName`; `listName` ends the name first offered.
    void SaveList(const LineListView* list, QString& lastName, const QString& listName, const QString& otherListsName);
    // The student and the control operation as the fields give them now.
    ChartSubject SubjectOfFields() const;
    void FlushLists();
    // Calls the handler; whatever it throws goes to the generic error display.
    void Handle(Handler handler);
    // The line under the message of a field's text that reads as no real number.
    QString NotARealNumberExplanation(const std::string& text) const;

    WindowDialogs& dialogs_;
    ControlOperationNumber controlOperation_ = ControlOperationNumber::First();
    QString studiedFileName_;
    QString settledFileName_;
    // Whose task the last run made (the seed once the run has computed it).
    ChartSubject lastRun_;
    std::string decimalSeparator_ = ".";
    bool running_ = false;

    // The controls, named as on the window; the same names are their object names.
    QAction* N1 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    GroupTab* TabSheet3 = nullptr;  // "Группа"

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit5 = nullptr;
    UpDown* UpDown1 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit6 = nullptr;
    UpDown* UpDown2 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* Edit7 = nullptr;
    UpDown* UpDown3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* Edit13 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label9 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    QLabel* Label15 = nullptr;
    LineListView* Memo1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label16 = nullptr;
    LineListView* Memo2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* Edit14 = nullptr;
};

}  // namespace merivo::ui

#pragma once

// What the window tests share: dialogs that record each modal wait instead of
// showing it, the inputs of a run, an independent run of the engine through a
// recording TaskView, and the window shown on the offscreen screen.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTest>

#include "fake_dialogs.h"
#include "merivo/basic_task_view.h"
#include "merivo/start_defaults.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/ui/main_window/main_window.h"
#include "merivo/ui/main_window/window_dialogs.h"
#include "ui/main_window/line_list_model.h"
#include "ui/main_window/line_list_view.h"
#include "ui/main_window/up_down.h"

namespace window_test {

using merivo::ui::testing_support::FakeDialogs;
using merivo::ui::testing_support::Shown;

inline std::string Start(merivo::InputField field) { return std::string(merivo::StartFieldText(field)); }

// The inputs of a run as the user would enter them on the input tab; at
// first the window's start-up values.
struct Inputs {
    std::string surname = Start(merivo::InputField::Surname);
    std::string firstName = Start(merivo::InputField::FirstName);
    std::string patronymic = Start(merivo::InputField::Patronymic);
    std::string nominal = Start(merivo::InputField::NominalValue);
    bool limitsKnown = merivo::kStartLimitsKnown;
    int upper = std::stoi(Start(merivo::InputField::UpperPercent));
    int lower = std::stoi(Start(merivo::InputField::LowerPercent));
    int defects = std::stoi(Start(merivo::InputField::DefectPercent));
    std::string count = Start(merivo::InputField::MeasurementCount);
    int operation = merivo::kStartControlOperation.Number();
};

// The engine's run without a window: what it reports, as it reports it.
class RecordingView final : public merivo::BasicTaskView {
public:
    RecordingView(Inputs inputs, std::string separator) : in_(std::move(inputs)), separator_(std::move(separator)) {}

    std::vector<std::string> studied;
    std::vector<std::string> settled;
    std::string defects = "0";
    bool defectsWritten = false;
    std::string mean;
    std::string variance;
    std::optional<std::string> inputError;
    std::optional<std::string> failure;
    std::uint32_t seed = 0;
    float upperLimit = 0;
    float lowerLimit = 0;
    std::vector<float> chartSeries;
    int charts = 0;
    std::int32_t progressMaximum = 0;
    std::int32_t progressPosition = 0;

    // The whole pool before the selection, as the window's run used to be.
    void Run() {
        try {
            merivo::RunTask(*this, merivo::RunOptions{.pool = merivo::PoolStrategy::ParallelWholePool});
        } catch (const merivo::TaskError& error) {
            failure = error.what();
        }
    }

    std::string FieldText(merivo::InputField field) const override {
        switch (field) {
            case merivo::InputField::Surname: return in_.surname;
            case merivo::InputField::FirstName: return in_.firstName;
            case merivo::InputField::Patronymic: return in_.patronymic;
            case merivo::InputField::NominalValue: return in_.nominal;
            case merivo::InputField::UpperPercent: return std::to_string(in_.upper);
            case merivo::InputField::LowerPercent: return std::to_string(in_.lower);
            case merivo::InputField::DefectPercent: return std::to_string(in_.defects);
            case merivo::InputField::MeasurementCount: return in_.count;
        }
        return {};
    }
    bool LimitsKnown() const override { return in_.limitsKnown; }
    merivo::ControlOperationNumber ControlOperation() const override {
        return *merivo::ControlOperationNumber::Of(in_.operation);
    }
    std::string DecimalSeparator() const override { return separator_; }
    void ReportInputError(const std::string& message, merivo::InputField) override { inputError = message; }
    void ClearSettledList() override { settled.clear(); }
    void ClearStudiedList() override { studied.clear(); }
    void SetDefectsText(const std::string& text) override {
        defects = text;
        defectsWritten = true;
    }
    std::string DefectsText() const override { return defects; }
    void SetProgressMaximum(std::int32_t maximum) override { progressMaximum = maximum; }
    void SetProgressPosition(std::int32_t position) override { progressPosition = position; }
    void AppendSettledLine(const std::string& line) override { settled.push_back(line); }
    void SetMeanText(const std::string& text) override { mean = text; }
    void SetVarianceText(const std::string& text) override { variance = text; }
    void AppendStudiedLine(const std::string& line) override { studied.push_back(line); }
    void ShowControlChart(const std::vector<float>& series, float, float) override {
        chartSeries = series;
        ++charts;
    }
    void NameSeedComputed(std::uint32_t value) override { seed = value; }
    void LimitsComputed(float upper, float lower) override {
        upperLimit = upper;
        lowerLimit = lower;
    }

private:
    Inputs in_;
    std::string separator_;
};

inline QString BoxText(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) text += QString::fromStdString(line) + QLatin1Char('\n');
    return text;
}

inline QByteArray FileBytes(const std::vector<std::string>& lines) {
    QByteArray bytes;
    for (const std::string& line : lines) bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes;
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<cannot read>");
    return file.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

template <typename T>
T* Control(const QWidget& form, const char* name) {
    return form.findChild<T*>(QLatin1String(name));
}

// The window under test, shown on the offscreen screen, with recording dialogs.
struct Fixture {
    FakeDialogs dialogs;
    merivo::ui::TForm1 form{dialogs};

    Fixture() {
        form.show();
        form.activateWindow();
        (void)QTest::qWaitForWindowExposed(&form);
    }

    void Enter(const Inputs& in) {
        Control<QLineEdit>(form, "Edit1")->setText(QString::fromStdString(in.surname));
        Control<QLineEdit>(form, "Edit2")->setText(QString::fromStdString(in.firstName));
        Control<QLineEdit>(form, "Edit3")->setText(QString::fromStdString(in.patronymic));
        Control<QLineEdit>(form, "Edit4")->setText(QString::fromStdString(in.nominal));
        Control<QLineEdit>(form, "Edit8")->setText(QString::fromStdString(in.count));
        Control<QCheckBox>(form, "CheckBox1")->setChecked(in.limitsKnown);
        Control<merivo::ui::UpDown>(form, "UpDown1")->SetPosition(in.upper);
        Control<merivo::ui::UpDown>(form, "UpDown2")->SetPosition(in.lower);
        Control<merivo::ui::UpDown>(form, "UpDown3")->SetPosition(in.defects);
        const QByteArray radio = "RadioButton" + QByteArray::number(in.operation);
        QTest::mouseClick(Control<QRadioButton>(form, radio.constData()), Qt::LeftButton);
    }

    void PressStart() { QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton); }

    QString Text(const char* edit) const { return Control<QLineEdit>(form, edit)->text(); }
    QString ListText(const char* memo) const { return Control<merivo::ui::LineListView>(form, memo)->PlainText(); }
};

inline RecordingView EngineRun(const Inputs& in, const std::string& separator) {
    RecordingView view(in, separator);
    view.Run();
    return view;
}

inline Inputs WorkedExample() {
    Inputs in;
    in.surname = "a";
    in.firstName = "b";
    in.patronymic = "c";
    in.limitsKnown = false;
    in.defects = 5;
    return in;
}

}  // namespace window_test

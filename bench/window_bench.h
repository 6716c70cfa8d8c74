#pragma once

// What the main window's benchmarks share: dialogs that wait for nobody (the
// chart closes at once, as in the window's tests, and the save dialog gives
// the name it is told) and the inputs of a run.

#include <cstdint>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "merivo/ui/main_window/main_window.h"
#include "merivo/ui/main_window/window_dialogs.h"
#include "ui/main_window/up_down.h"

namespace merivo {

class ChartlessDialogs final : public ui::WindowDialogs {
public:
    int charts = 0;
    int messages = 0;
    std::optional<QString> saveName;  // the save dialog's answer

    void ShowMessage(QWidget*, const QString&, const QString&) override { ++messages; }
    void ShowError(QWidget*, const QString&, const QString&) override { ++messages; }
    std::optional<QString> AskSaveFileName(QWidget*, const QString&, const QString&, const QString&,
                                           const ui::SaveNameCheck&) override {
        return saveName;
    }
    std::optional<QString> AskOpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> AskFolder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
    void ShowControlChart(QWidget*, const std::vector<float>&, float, float, const ui::ChartSubject&) override {
        ++charts;
    }
    void ShowAbout(QWidget*) override {}
};

// Иванов Иван Иванович, nominal value 100, limits unknown (±20 %), 5 %
// defects, `count` measurements, control operation `operation`.
inline void EnterRunInputs(ui::TForm1& form, int operation, std::int64_t count) {
    const auto edit = [&form](const char* name) { return form.findChild<QLineEdit*>(QLatin1String(name)); };
    edit("Edit1")->setText(QStringLiteral("Иванов"));
    edit("Edit2")->setText(QStringLiteral("Иван"));
    edit("Edit3")->setText(QStringLiteral("Иванович"));
    edit("Edit4")->setText(QStringLiteral("100"));
    edit("Edit8")->setText(QString::number(count));
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
    form.findChild<ui::UpDown*>(QStringLiteral("UpDown3"))->SetPosition(5);
    const QString radio = QStringLiteral("RadioButton%1").arg(operation);
    form.findChild<QRadioButton*>(radio)->setChecked(true);
}

// The form shown with the run's inputs entered; its start button, whose click
// returns when the run is over.
inline QPushButton* ShowWithRunInputs(ui::TForm1& form, int operation, std::int64_t count) {
    form.show();
    EnterRunInputs(form, operation, count);
    return form.findChild<QPushButton*>(QStringLiteral("Button1"));
}

}  // namespace merivo

#include <utility>

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "about_box.h"
#include "application_title.h"
#include "merivo/ui/chart_window/control_chart_window.h"
#include "merivo/ui/main_window/window_dialogs.h"

namespace merivo::ui {

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace

void SystemDialogs::ShowMessage(QWidget* parent, const QString& caption, const QString& text) {
    ShowBox(parent, QMessageBox::NoIcon, caption, text);
}

void SystemDialogs::ShowError(QWidget* parent, const QString& caption, const QString& text) {
    ShowBox(parent, QMessageBox::Critical, caption, text);
}

std::optional<QString> SystemDialogs::AskSaveFileName(QWidget* parent, const QString& initialName,
                                                      const QString& filter, const QString& defaultSuffix,
                                                      const SaveNameCheck& check) {
    // No caption: the dialog's own title. Replacing a file is confirmed.
    CheckedSaveDialog dialog(parent, initialName, filter, check, ApplicationTitle());
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return chosen.front();
}

std::optional<QString> SystemDialogs::AskOpenFileName(QWidget* parent, const QString& caption,
                                                      const QString& initialName, const QString& filter) {
    const QString chosen = QFileDialog::getOpenFileName(parent, caption, initialName, filter);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

std::optional<QString> SystemDialogs::AskFolder(QWidget* parent, const QString& caption, const QString& initialFolder) {
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption, initialFolder);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

bool SystemDialogs::AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes =
        box.addButton(QCoreApplication::translate("merivo::ui::SystemDialogs", "Да"), QMessageBox::YesRole);
    QPushButton* no =
        box.addButton(QCoreApplication::translate("merivo::ui::SystemDialogs", "Нет"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void SystemDialogs::ShowControlChart(QWidget* owner, const std::vector<float>& studiedSeries, float upperLimit,
                                     float lowerLimit, const ChartSubject& subject) {
    ui::ShowControlChart(owner, studiedSeries, upperLimit, lowerLimit, subject);
}

void SystemDialogs::ShowAbout(QWidget* parent) { AboutBox::Show(parent); }

WindowDialogs& TheSystemDialogs() {
    static SystemDialogs dialogs;
    return dialogs;
}

}  // namespace merivo::ui

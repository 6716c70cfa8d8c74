#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "merivo/ui/chart_window/chart_subject.h"
#include "merivo/ui/common/checked_save_dialog.h"

class QWidget;

namespace merivo::ui {

// The modal waits of the main window: message boxes, the save dialog and the
// control chart. The program uses SystemDialogs; tests put their own in place
// so that a run or a save can go on without a user.
class WindowDialogs {
public:
    virtual ~WindowDialogs() = default;

    // A modal message with one OK button and no icon.
    virtual void ShowMessage(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The generic error display: a modal message with an error icon and one OK button.
    virtual void ShowError(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The save dialog: the name the user has chosen and `check` has taken,
    // with `defaultSuffix` added when the name has no suffix; nothing when
    // the user cancels. A name that `check` refuses is refused with its
    // message inside the dialog, which stays open.
    virtual std::optional<QString> AskSaveFileName(QWidget* parent, const QString& initialName, const QString& filter,
                                                   const QString& defaultSuffix, const SaveNameCheck& check) = 0;
    // The platform's dialog for opening a file; nothing when the user cancels.
    virtual std::optional<QString> AskOpenFileName(QWidget* parent, const QString& caption, const QString& initialName,
                                                   const QString& filter) = 0;
    // The platform's dialog for choosing a folder; nothing when the user cancels.
    virtual std::optional<QString> AskFolder(QWidget* parent, const QString& caption, const QString& initialFolder) = 0;
    // A modal question with the buttons "Да" and "Нет"; whether the user said yes.
    virtual bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The modal control chart window of `subject`'s task; returns once it has been closed.
    virtual void ShowControlChart(QWidget* owner, const std::vector<float>& studiedSeries, float upperLimit,
                                  float lowerLimit, const ChartSubject& subject) = 0;
    // The box "О программе"; returns once it has been closed.
    virtual void ShowAbout(QWidget* parent) = 0;
};

class SystemDialogs final : public WindowDialogs {
public:
    void ShowMessage(QWidget* parent, const QString& caption, const QString& text) override;
    void ShowError(QWidget* parent, const QString& caption, const QString& text) override;
    std::optional<QString> AskSaveFileName(QWidget* parent, const QString& initialName, const QString& filter,
                                           const QString& defaultSuffix, const SaveNameCheck& check) override;
    std::optional<QString> AskOpenFileName(QWidget* parent, const QString& caption, const QString& initialName,
                                           const QString& filter) override;
    std::optional<QString> AskFolder(QWidget* parent, const QString& caption, const QString& initialFolder) override;
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) override;
    void ShowControlChart(QWidget* owner, const std::vector<float>& studiedSeries, float upperLimit, float lowerLimit,
                          const ChartSubject& subject) override;
    void ShowAbout(QWidget* parent) override;
};

// One instance for the program.
WindowDialogs& TheSystemDialogs();

}  // namespace merivo::ui

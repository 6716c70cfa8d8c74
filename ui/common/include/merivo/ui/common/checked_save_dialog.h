#pragma once

// The save dialog of both windows: Qt's own file dialog, which refuses a name
// its check does not take with a message inside itself and stays open.

#include <functional>
#include <optional>

#include <QFileDialog>
#include <QString>

namespace merivo::ui {

// Why the save dialog does not take a name the user has chosen (the dialog
// shows it and stays open), or nothing when the name can be taken.
using SaveNameCheck = std::function<std::optional<QString>(const QString& name)>;

// Why the save dialog does not take `name` (a full file name): the folder it
// names does not exist. Nothing when the dialog may take it; whether the file
// can then be written shows only when it is written.
std::optional<QString> SaveNameRefusal(const QString& name);

// A save dialog that asks before it replaces a file and refuses, inside
// itself, a name that `check` does not take: a message box captioned
// `refusalCaption` shows the reason and the dialog stays open until the user
// chooses a name that it takes or cancels. It is Qt's own dialog: a dialog of
// the desktop would close before the check could refuse.
class CheckedSaveDialog final : public QFileDialog {
    Q_OBJECT

public:
    CheckedSaveDialog(QWidget* parent, const QString& initialName, const QString& filter, SaveNameCheck check,
                      QString refusalCaption);

    void accept() override;

private:
    SaveNameCheck check_;
    QString refusalCaption_;
};

}  // namespace merivo::ui

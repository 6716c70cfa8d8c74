#pragma once

#include <functional>

#include <QObject>

class QMainWindow;

namespace merivo::ui {

// The keyboard's way into the menus of a main window, as on Windows and most
// Linux desktops: F10, or the Alt key pressed and let go with no other key
// in between, opens the first menu (from there the arrow keys go on). The
// menus' own letters (Alt+Ф for "&Файл") are Qt's. Nothing opens while
// `mayOpen` says no (while the window holds its input for a run).
class MenuBarKeys final : public QObject {
    Q_OBJECT

public:
    MenuBarKeys(QMainWindow* window, std::function<bool()> mayOpen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InWindow(QObject* watched) const;
    void OpenFirstMenu();

    QMainWindow* window_;
    std::function<bool()> mayOpen_;
    bool altAlone_ = false;
};

}  // namespace merivo::ui

#include "menu_bar_keys.h"

#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace merivo::ui {

MenuBarKeys::MenuBarKeys(QMainWindow* window, std::function<bool()> mayOpen)
    : QObject(window), window_(window), mayOpen_(std::move(mayOpen)) {
    // Every key of the window, wherever its focus is.
    qApp->installEventFilter(this);
}

bool MenuBarKeys::InWindow(QObject* watched) const {
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_;
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!InWindow(watched) || key->isAutoRepeat()) break;
            // The press of Alt itself may come with Alt among the modifiers or without.
            altAlone_ = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier && mayOpen_()) {
                OpenFirstMenu();
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!InWindow(watched) || key->isAutoRepeat() || key->key() != Qt::Key_Alt || !altAlone_) break;
            altAlone_ = false;
            if (mayOpen_()) OpenFirstMenu();
            return true;
        }
        // (The menu bar takes the focus itself when Alt goes down, so a
        // change of focus is no other key.)
        case QEvent::MouseButtonPress:
        case QEvent::WindowDeactivate: altAlone_ = false; break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

void MenuBarKeys::OpenFirstMenu() {
    QMenuBar* bar = window_->menuBar();
    if (!window_->isActiveWindow() || QApplication::activePopupWidget() != nullptr || bar->actions().isEmpty()) return;
    bar->setActiveAction(bar->actions().first());
}

}  // namespace merivo::ui

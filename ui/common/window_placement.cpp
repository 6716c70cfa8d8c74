#include "merivo/ui/common/window_placement.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace merivo::ui {

namespace {

// How often, and for how long after the window is shown, the frame is
// looked at: the window system tells the frame's size to nobody, not even
// with an event.
constexpr int kFrameLookMilliseconds = 20;
constexpr int kFrameLooks = 50;

// Half a pixel for the screen's size and half a pixel for each side of the
// frame, rounded up.
constexpr int kRoundingSlack = 2;

}  // namespace

QRect FitOntoScreen(const QRect& wantedFrame, const QRect& available) {
    QRect frame = wantedFrame;
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    int x = frame.x();
    int y = frame.y();
    // Right and bottom first, so that a frame as large as the screen ends up
    // at its left and top edges.
    x = std::min(x, available.x() + available.width() - frame.width());
    y = std::min(y, available.y() + available.height() - frame.height());
    x = std::max(x, available.x());
    y = std::max(y, available.y());
    frame.moveTo(x, y);
    return frame;
}

QRect PlaceableArea(const QScreen& screen) {
    QRect area = screen.availableGeometry();
    if (screen.devicePixelRatio() != 1.0) area.adjust(0, 0, -kRoundingSlack, -kRoundingSlack);
    return area;
}

WindowPlacement::WindowPlacement(QWidget* window, QPoint framePosition, ClientSizeFor clientSizeFor)
    : QObject(window), window_(window), framePosition_(framePosition), clientSizeFor_(std::move(clientSizeFor)) {
    frameLook_ = new QTimer(this);
    frameLook_->setInterval(kFrameLookMilliseconds);
    connect(frameLook_, &QTimer::timeout, this, &WindowPlacement::LookAtFrame);
    window_->installEventFilter(this);
}

WindowPlacement::WindowPlacement(QWidget* window, QPoint framePosition, QSize clientSize)
    : WindowPlacement(window, framePosition, [clientSize](QSize) { return clientSize; }) {}

QMargins WindowPlacement::FrameMargins() const {
    const QRect inner = window_->geometry();
    const QRect outer = window_->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void WindowPlacement::Place() {
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QWidget* owner = window_->parentWidget();
    QScreen* screen = owner != nullptr ? owner->screen() : window_->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;

    const QMargins frame = FrameMargins();
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect available = PlaceableArea(*screen);
    const QSize client = clientSizeFor_(available.size() - frameExtra);
    const QRect placed = FitOntoScreen(QRect(framePosition_, client + frameExtra), available);
    placedWith_ = frame;
    settled_ = !frame.isNull();
    window_->resize(placed.size() - frameExtra);
    window_->move(placed.topLeft());
}

void WindowPlacement::LookAtFrame() {
    if (settled_ || ++looks_ > kFrameLooks || !window_->isVisible()) {
        frameLook_->stop();
        return;
    }
    if (FrameMargins() != placedWith_) Place();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show && !settled_) {
        Place();
        looks_ = 0;
        frameLook_->start();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace merivo::ui

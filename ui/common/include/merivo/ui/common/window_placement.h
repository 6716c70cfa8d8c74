#pragma once

// Where a top-level window goes on the screen: at a wanted place, but never
// beyond the area of the screen that windows may take.

#include <functional>

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QTimer;
class QWidget;

namespace merivo::ui {

// Moves `wantedFrame` by as little as possible so that it lies wholly inside
// `available`, first shrinking it to the size of `available` in each
// direction in which it is larger.
QRect FitOntoScreen(const QRect& wantedFrame, const QRect& available);

// The part of the screen's available area that a window can take without
// reaching past the screen by a device pixel. Qt gives the area and the
// frame's widths in logical pixels, each rounded to a whole one: at a scale
// factor other than 1 the area can come out up to half a pixel wider and
// higher than the screen, and each width of the frame up to half a pixel
// narrower than the window manager draws it, so two logical pixels are kept
// clear at the right and at the bottom.
QRect PlaceableArea(const QScreen& screen);

// Keeps a top-level window at its wanted place: its frame (title bar
// included) at `framePosition` with a client area of `clientSize`, moved and
// shrunk by FitOntoScreen onto the available area of the screen (the
// owner's screen for an owned window).
//
// The window manager frames a window only after it has been shown, and
// reports the frame's size a moment later; until then the frame counts as
// nothing. The window is placed when it is shown and again as soon as the
// frame it reports has changed, until it has been placed with a frame of
// some size; after that it stays wherever the user puts it. A maximized or
// full-screen window is left alone.
class WindowPlacement final : public QObject {
public:
    // The client size that the window wants when its client area may be as
    // large as `room` (the available area less the frame).
    using ClientSizeFor = std::function<QSize(QSize room)>;

    WindowPlacement(QWidget* window, QPoint framePosition, ClientSizeFor clientSizeFor);
    WindowPlacement(QWidget* window, QPoint framePosition, QSize clientSize);

    // Places the window now with the frame it reports now.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins FrameMargins() const;
    void LookAtFrame();

    QWidget* window_;
    QPoint framePosition_;
    ClientSizeFor clientSizeFor_;
    QTimer* frameLook_ = nullptr;
    int looks_ = 0;
    QMargins placedWith_;
    bool settled_ = false;
};

}  // namespace merivo::ui

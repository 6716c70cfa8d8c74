#include "scroll_page.h"

namespace merivo::ui {

ScrollPage::ScrollPage(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The tab control's own page shows through, as it does behind a page
    // without scrolling.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The controls of the page are the stops of the Tab key; the scroll area
    // would be one more that shows no focus (it scrolls to the focused control
    // all the same).
    setFocusPolicy(Qt::NoFocus);
}

QSize ScrollPage::sizeHint() const {
    const int frame = 2 * frameWidth();
    // A page laid out by hand has a minimum size; one with a layout, its hint.
    const QSize page =
        widget() != nullptr ? widget()->minimumSize().expandedTo(widget()->minimumSizeHint()) : QSize(0, 0);
    return page + QSize(frame, frame);
}

}  // namespace merivo::ui

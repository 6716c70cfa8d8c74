#include "list_stretch.h"

#include <algorithm>

#include <QEvent>
#include <QWidget>

namespace merivo::ui {

ListStretch::ListStretch(QWidget* page, const QList<QWidget*>& lists) : QObject(page), page_(page) {
    for (QWidget* list : lists) listsBottom_ = std::max(listsBottom_, list->geometry().bottom());
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        controls_.append({control, control->geometry(), lists.contains(control)});
    }
    page->installEventFilter(this);
}

void ListStretch::Stretch(int extra) {
    for (const Placed& placed : controls_) {
        if (placed.grows) {
            placed.control->setGeometry(placed.at.adjusted(0, 0, 0, extra));
        } else if (placed.at.top() > listsBottom_) {
            placed.control->setGeometry(placed.at.translated(0, extra));
        }
    }
}

bool ListStretch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Resize) {
        Stretch(std::max(0, page_->height() - page_->minimumHeight()));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace merivo::ui

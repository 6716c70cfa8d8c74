#include "title_box.h"

#include <QChart>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>

#include "chart_style.h"

namespace merivo::ui {

TitleBox::TitleBox(QChart* chart) : chart_(chart), box_(new QGraphicsRectItem) {
    box_->setFlag(QGraphicsItem::ItemStacksBehindParent);
    box_->setPen(Qt::NoPen);
    box_->setBrush(kSilver);
    box_->setVisible(false);
    Update();
    connect(chart, &QChart::plotAreaChanged, this, &TitleBox::Update);
}

TitleBox::~TitleBox() {
    // Once placed behind the title the box belongs to the chart's scene.
    if (box_->parentItem() == nullptr) {
        delete box_;
    }
}

void TitleBox::Update() {
    // The chart's title is the one text item among the chart's own children
    // that shows text (the axis titles are children of the axes). The title
    // shares its stacking level with the chart's background, so the box
    // becomes a child of the title, stacked just behind it.
    for (QGraphicsItem* item : chart_->childItems()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible() || text->toPlainText().isEmpty()) {
            continue;
        }
        if (box_->parentItem() != text) {
            box_->setParentItem(text);
        }
        box_->setRect(text->boundingRect());
        box_->setVisible(true);
        return;
    }
    box_->setVisible(false);
}

}  // namespace merivo::ui

#include "up_down.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace merivo::ui {

UpDown::UpDown(QLineEdit* associate, QWidget* parent)
    : QWidget(parent), associate_(associate), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    for (QToolButton* button : {up_, down_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRaise(false);
    }
    up_->setObjectName(QStringLiteral("Up"));
    down_->setObjectName(QStringLiteral("Down"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
    // A click on an arrow takes the focus to the field, as the arrow keys then
    // step it on; the arrows themselves take no focus.
    for (QToolButton* button : {up_, down_}) {
        connect(button, &QToolButton::pressed, this, [this] {
            if (associate_->isVisible()) associate_->setFocus(Qt::MouseFocusReason);
        });
    }
    associate_->installEventFilter(this);
    associate_->setText(QString::number(position_));
}

void UpDown::SetPosition(int position) {
    position = std::clamp(position, minimum_, maximum_);
    associate_->setText(QString::number(position));
    position_ = position;
}

void UpDown::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    SetPosition(position_);
}

void UpDown::StepBy(int steps) {
    // Saturates at the ends instead of wrapping around.
    const long long wanted = static_cast<long long>(position_) + static_cast<long long>(steps) * increment_;
    SetPosition(static_cast<int>(std::clamp<long long>(wanted, minimum_, maximum_)));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == associate_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up) {
            StepBy(1);
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            StepBy(-1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}

}  // namespace merivo::ui

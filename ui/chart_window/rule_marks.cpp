#include "rule_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>

#include "reference_lines.h"

namespace merivo::ui {
namespace {

constexpr double kRingRadius = 7.0;
constexpr double kRingWidth = 2.0;
// Room between a ring and its label, and between the rows of labels.
constexpr double kLabelGap = 1.0;
// How far from its ring a label may stand: rows of labels above and below,
// columns of half a label to either side.
constexpr int kLabelRows = 6;
constexpr int kLabelColumns = 6;
// Room around the note's text and between the note and the plot area's edge.
constexpr double kNotePadding = 4.0;

QRectF RingBox(QPointF centre) {
    return {centre - QPointF(kRingRadius, kRingRadius), QSizeF(2.0 * kRingRadius, 2.0 * kRingRadius)};
}

// The places a label may take around its ring, the nearest first: a grid
// of rows as high as the label and columns half as wide around the ring,
// none of them on the ring itself.
std::vector<QRectF> LabelPlaces(QPointF ring, QSizeF size) {
    const QRectF own = RingBox(ring);
    const double rowStep = size.height() + kLabelGap;
    const double columnStep = size.width() / 2.0 + kLabelGap;
    std::vector<QRectF> places;
    places.reserve(static_cast<std::size_t>(2 * kLabelRows + 1) * static_cast<std::size_t>(2 * kLabelColumns + 1));
    for (int row = -kLabelRows; row <= kLabelRows; ++row) {
        for (int column = -kLabelColumns; column <= kLabelColumns; ++column) {
            const QPointF centre = ring + QPointF(column * columnStep, row * rowStep);
            const QRectF box(centre - QPointF(size.width() / 2.0, size.height() / 2.0), size);
            if (!box.intersects(own)) places.push_back(box);
        }
    }
    std::stable_sort(places.begin(), places.end(), [ring](const QRectF& a, const QRectF& b) {
        const QPointF da = a.center() - ring;
        const QPointF db = b.center() - ring;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });
    return places;
}

bool OverlapsAny(const QRectF& box, const std::vector<QRectF>& taken) {
    return std::any_of(taken.begin(), taken.end(), [&box](const QRectF& other) { return box.intersects(other); });
}

// Whether a label at `box` stands off its ring, so that a line must lead to it.
bool StandsOff(const QRectF& box, QPointF ring) {
    const QRectF near = RingBox(ring).adjusted(-kLabelGap - 0.5, -kLabelGap - 0.5, kLabelGap + 0.5, kLabelGap + 0.5);
    return !box.intersects(near);
}

}  // namespace

void RuleMarks::SetMarks(std::vector<RuleMark> marks) {
    marks_ = std::move(marks);
    update();
}

void RuleMarks::SetCrowdedNote(QString note) {
    note_ = std::move(note);
    update();
}

QFont RuleMarks::MarkFont() const {
    QFont font = LabelFont();
    font.setBold(true);
    return font;
}

QRectF RuleMarks::NoteBox(const PlotMapping& mapping) const {
    const QFontMetricsF metrics(LabelFont());
    const double widest = std::max(0.0, mapping.plot.width() - 2.0 * kNotePadding);
    const QRectF text = metrics.boundingRect(QRectF(0, 0, widest - 2.0 * kNotePadding, 1e6), Qt::TextWordWrap, note_);
    return {mapping.plot.topLeft() + QPointF(kNotePadding, kNotePadding),
            QSizeF(text.width() + 2.0 * kNotePadding, text.height() + 2.0 * kNotePadding)};
}

RuleMarkLayout RuleMarks::LayOut(const PlotMapping& mapping) const {
    RuleMarkLayout layout;
    if (marks_.empty() || !mapping.Valid()) return layout;
    if (static_cast<double>(marks_.size()) * 2.0 * kRingRadius > mapping.plot.width()) {
        layout.crowded = true;
        layout.note = NoteBox(mapping);
        return layout;
    }
    layout.rings.reserve(marks_.size());
    std::vector<QRectF> ringBoxes;
    ringBoxes.reserve(marks_.size());
    for (const RuleMark& mark : marks_) {
        layout.rings.push_back(mapping.Map(mark.x, mark.y));
        ringBoxes.push_back(RingBox(layout.rings.back()));
    }

    std::vector<QRectF> taken;
    if (keepClearOf_ != nullptr) taken = keepClearOf_->LabelBoxes(mapping);
    const QFontMetricsF metrics(MarkFont());
    layout.labels.reserve(marks_.size());
    for (std::size_t k = 0; k < marks_.size(); ++k) {
        const QSizeF size(metrics.horizontalAdvance(marks_[k].rules) + 2.0, metrics.height());
        std::vector<QRectF> places = LabelPlaces(layout.rings[k], size);
        std::erase_if(places, [&](const QRectF& box) {
            return box.top() < mapping.plot.top() || box.bottom() > mapping.plot.bottom() ||
                   box.left() < mapping.plot.left() || box.right() > mapping.plot.right() || OverlapsAny(box, taken);
        });
        // A place clear of the other rings if there is one, else any free place.
        const auto clearOfRings = std::find_if(places.begin(), places.end(), [&](const QRectF& box) {
            for (std::size_t other = 0; other < ringBoxes.size(); ++other) {
                if (other != k && box.intersects(ringBoxes[other])) return false;
            }
            return true;
        });
        if (places.empty()) {
            return RuleMarkLayout{.crowded = true, .rings = {}, .labels = {}, .note = NoteBox(mapping)};
        }
        const QRectF chosen = clearOfRings != places.end() ? *clearOfRings : places.front();
        layout.labels.push_back(chosen);
        taken.push_back(chosen);
    }
    return layout;
}

std::optional<std::size_t> RuleMarks::MarkAt(QPointF at) const {
    const PlotMapping mapping = CurrentMapping();
    if (!mapping.Valid()) return std::nullopt;
    std::optional<std::size_t> nearest;
    double nearestDistance = kRingRadius * kRingRadius;
    for (std::size_t k = 0; k < marks_.size(); ++k) {
        const QPointF offset = mapping.Map(marks_[k].x, marks_[k].y) - at;
        const double distance = offset.x() * offset.x() + offset.y() * offset.y();
        if (distance <= nearestDistance) {
            nearestDistance = distance;
            nearest = k;
        }
    }
    return nearest;
}

void RuleMarks::PaintOn(QPainter* painter, const PlotMapping& mapping) {
    const RuleMarkLayout layout = LayOut(mapping);
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (layout.crowded) {
        painter->setPen(QPen(Qt::black, 1));
        painter->setBrush(QColor(255, 255, 255, 235));
        painter->drawRect(layout.note);
        painter->setFont(LabelFont());
        painter->drawText(layout.note.adjusted(kNotePadding, kNotePadding, -kNotePadding, -kNotePadding),
                          Qt::TextWordWrap, note_);
        return;
    }

    painter->setPen(QPen(Qt::darkGray, 1));
    for (std::size_t k = 0; k < layout.labels.size(); ++k) {
        const QRectF& label = layout.labels[k];
        const QPointF ring = layout.rings[k];
        if (!StandsOff(label, ring)) continue;
        // From the ring's edge to the nearest point of the label's box.
        const QPointF to(std::clamp(ring.x(), label.left(), label.right()),
                         std::clamp(ring.y(), label.top(), label.bottom()));
        const QPointF direction = to - ring;
        const double length = std::hypot(direction.x(), direction.y());
        if (length > kRingRadius) painter->drawLine(ring + direction * (kRingRadius / length), to);
    }

    painter->setPen(QPen(Qt::black, kRingWidth));
    painter->setBrush(Qt::NoBrush);
    for (const QPointF& ring : layout.rings) painter->drawEllipse(ring, kRingRadius, kRingRadius);

    painter->setFont(MarkFont());
    for (std::size_t k = 0; k < layout.labels.size(); ++k) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 220));
        painter->drawRect(layout.labels[k]);
        painter->setPen(Qt::black);
        painter->drawText(layout.labels[k], Qt::AlignCenter, marks_[k].rules);
    }
}

}  // namespace merivo::ui

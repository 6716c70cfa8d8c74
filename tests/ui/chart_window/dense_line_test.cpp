// A line of more points than pixel columns: the points kept of each column
// draw what the whole line draws, and markers stand only where no other
// point's marker would touch them.

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <QtTest>

#include "ui/chart_window/column_extremes.h"
#include "ui/chart_window/plot_overlay.h"
#include "ui/chart_window/points_apart.h"

using merivo::ui::ColumnExtremes;
using merivo::ui::PixelColumns;
using merivo::ui::PlotMapping;
using merivo::ui::PointsApart;

Q_DECLARE_METATYPE(std::vector<float>)
Q_DECLARE_METATYPE(std::vector<std::size_t>)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A noisy series of n values in [0, 1) from a small linear congruential generator.
std::vector<float> Noise(std::size_t n, unsigned seed) {
    std::vector<float> values;
    unsigned state = seed;
    for (std::size_t k = 0; k < n; ++k) {
        state = state * 1664525u + 1013904223u;
        values.push_back(static_cast<float>(state >> 8) / 16777216.0f);
    }
    return values;
}

}  // namespace

class DenseLineTest : public QObject {
    Q_OBJECT

private slots:
    void keepsTheCornersOfEachColumn_data();
    void keepsTheCornersOfEachColumn();
    void theKeptLineCoversEveryPoint();
    void mappingColumnsAreDevicePixels();
    void markersOnlyWhereTheyTouchNoOther_data();
    void markersOnlyWhereTheyTouchNoOther();
    void markersAgreeWithEveryPairsDistance();
};

void DenseLineTest::keepsTheCornersOfEachColumn_data() {
    QTest::addColumn<std::vector<double>>("y");
    QTest::addColumn<double>("scale");  // columns per unit of x; x = k
    QTest::addColumn<std::vector<std::size_t>>("kept");
    QTest::newRow("every point a column of its own")
        << std::vector<double>{3, 1, 2} << 1.0 << std::vector<std::size_t>{0, 1, 2};
    // Columns of four points: x = 0..3 and 4..7.
    QTest::newRow("lowest before highest")
        << std::vector<double>{5, 1, 9, 4, 4, 4, 4, 4} << 0.25 << std::vector<std::size_t>{0, 1, 2, 3, 4, 7};
    QTest::newRow("highest before lowest")
        << std::vector<double>{5, 9, 7, 1, 6, 2, 8, 3} << 0.25 << std::vector<std::size_t>{0, 1, 3, 4, 5, 6, 7};
    QTest::newRow("the first the lowest, the last the highest")
        << std::vector<double>{1, 5, 4, 9} << 0.25 << std::vector<std::size_t>{0, 3};
    QTest::newRow("one point") << std::vector<double>{7} << 0.01 << std::vector<std::size_t>{0};
    QTest::newRow("none") << std::vector<double>{} << 1.0 << std::vector<std::size_t>{};
    // A value that is not a number is no point: the column goes on around it.
    QTest::newRow("not a number") << std::vector<double>{5, kNaN, 1, 9} << 0.25 << std::vector<std::size_t>{0, 2, 3};
    QTest::newRow("equal values keep their first")
        << std::vector<double>{2, 2, 2, 2} << 0.25 << std::vector<std::size_t>{0, 3};
}

void DenseLineTest::keepsTheCornersOfEachColumn() {
    QFETCH(std::vector<double>, y);
    QFETCH(double, scale);
    QFETCH(std::vector<std::size_t>, kept);
    QCOMPARE(ColumnExtremes(y, 0.0, PixelColumns{0.0, scale}), kept);
}

void DenseLineTest::theKeptLineCoversEveryPoint() {
    // Points that fall in columns many to one, a few to one, and with an
    // offset that does not line the columns up with whole units.
    for (const double scale : {0.0009, 0.37, 0.5, 3.0}) {
        const std::vector<float> y = Noise(200000, 7);
        const PixelColumns columns{13.4, scale};
        const std::vector<std::size_t> kept = ColumnExtremes(y, 1.0, columns);

        struct Span {
            float lowest, highest;
            std::size_t first, last;
            int points = 0;
        };
        std::map<long long, Span> spans;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (i > 0) QVERIFY(kept[i] > kept[i - 1]);
            const std::size_t k = kept[i];
            auto [at, added] = spans.try_emplace(columns.Of(1.0 + static_cast<double>(k)), Span{y[k], y[k], k, k});
            Span& span = at->second;
            span.lowest = std::min(span.lowest, y[k]);
            span.highest = std::max(span.highest, y[k]);
            span.last = k;
            QVERIFY(++span.points <= 4);
        }
        // Every point lies within its column's kept span, and each column
        // keeps its first and its last point, where the line enters and leaves.
        std::map<long long, std::pair<std::size_t, std::size_t>> ends;
        for (std::size_t k = 0; k < y.size(); ++k) {
            const long long column = columns.Of(1.0 + static_cast<double>(k));
            const auto span = spans.find(column);
            QVERIFY(span != spans.end());
            QVERIFY(y[k] >= span->second.lowest && y[k] <= span->second.highest);
            auto [end, added] = ends.try_emplace(column, k, k);
            end->second.second = k;
        }
        QCOMPARE(spans.size(), ends.size());
        for (const auto& [column, firstAndLast] : ends) {
            QCOMPARE(spans[column].first, firstAndLast.first);
            QCOMPARE(spans[column].last, firstAndLast.second);
        }
        if (scale < 0.001) QVERIFY(kept.size() <= 4 * (static_cast<std::size_t>(200000 * scale) + 2));
    }
}

void DenseLineTest::mappingColumnsAreDevicePixels() {
    // A plot area from x = 50.5 to 850.5 pixels for the values 0 to 400.
    const PlotMapping mapping{QRectF(50.5, 10.0, 800.0, 300.0), 0.0, 400.0, 0.0, 1.0};
    for (const double ratio : {1.0, 2.0, 1.5}) {
        const PixelColumns columns = mapping.Columns(ratio);
        for (const double x : {0.0, 0.2, 0.3, 123.4, 399.99, 400.0}) {
            QCOMPARE(columns.Of(x), static_cast<long long>(std::floor(mapping.Map(x, 0.0).x() * ratio)));
        }
    }
}

void DenseLineTest::markersOnlyWhereTheyTouchNoOther_data() {
    QTest::addColumn<std::vector<float>>("y");
    QTest::addColumn<double>("across");  // pixels from one point to the next
    QTest::addColumn<std::vector<std::size_t>>("apart");
    // Ten pixels a unit of y; the markers are 9 pixels square.
    QTest::newRow("ten pixels apart") << std::vector<float>{5, 5, 5} << 10.0 << std::vector<std::size_t>{0, 1, 2};
    QTest::newRow("nine pixels apart") << std::vector<float>{5, 5, 5} << 9.0 << std::vector<std::size_t>{0, 1, 2};
    QTest::newRow("five pixels apart") << std::vector<float>{5, 5, 5} << 5.0 << std::vector<std::size_t>{};
    QTest::newRow("close across, far up and down")
        << std::vector<float>{1, 9, 1} << 5.0 << std::vector<std::size_t>{0, 1, 2};
    QTest::newRow("every other point close") << std::vector<float>{1, 9, 1, 9} << 4.0 << std::vector<std::size_t>{};
    QTest::newRow("a crowd and one above it")
        << std::vector<float>{5, 5.1f, 5.2f, 9} << 4.0 << std::vector<std::size_t>{3};
    QTest::newRow("none") << std::vector<float>{} << 10.0 << std::vector<std::size_t>{};
}

void DenseLineTest::markersOnlyWhereTheyTouchNoOther() {
    QFETCH(std::vector<float>, y);
    QFETCH(double, across);
    QFETCH(std::vector<std::size_t>, apart);
    // x from 0 to 10 across 10 * across pixels, y from 0 to 10 over 100 pixels.
    const PlotMapping mapping{QRectF(0.0, 0.0, 10.0 * across, 100.0), 0.0, 10.0, 0.0, 10.0};
    QCOMPARE(PointsApart(y, 1.0, mapping, 9.0), apart);
}

void DenseLineTest::markersAgreeWithEveryPairsDistance() {
    // Against the definition, every pair of points compared: a point is apart
    // when every other lies 9 pixels away or more across or down. (The points
    // stand 0.7431 pixels apart across, so that none is 9 pixels from another
    // to the last bit, where the two ways of placing them could differ.)
    const PlotMapping mapping{QRectF(3.0, 7.0, 300.0, 200.0), 0.0, 300.0 / 0.7431, -0.2f, 1.2f};
    for (const unsigned seed : {1u, 2u, 3u}) {
        const std::vector<float> y = Noise(400, seed);
        std::vector<std::size_t> expected;
        for (std::size_t a = 0; a < y.size(); ++a) {
            const QPointF at = mapping.Map(1.0 + static_cast<double>(a), y[a]);
            bool alone = true;
            for (std::size_t b = 0; b < y.size() && alone; ++b) {
                const QPointF other = mapping.Map(1.0 + static_cast<double>(b), y[b]);
                if (b != a && std::max(std::abs(at.x() - other.x()), std::abs(at.y() - other.y())) < 9.0) {
                    alone = false;
                }
            }
            if (alone) expected.push_back(a);
        }
        QCOMPARE(PointsApart(y, 1.0, mapping, 9.0), expected);
        QVERIFY(!expected.empty());
        QVERIFY(expected.size() < y.size());
    }
}

QTEST_MAIN(DenseLineTest)
#include "dense_line_test.moc"

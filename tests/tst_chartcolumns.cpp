// A series reduced to pixel columns: the polyline traced through the columns
// when the points are few, first/min/max/last per column when they are many.

#include "chart/ChartColumns.h"

#include <QtTest>

#include <limits>
#include <vector>

namespace {

using Columns = std::vector<ChartColumn>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Builds a column that holds points, with its empty flag cleared.
ChartColumn column(double first, double min, double max, double last)
{
    return ChartColumn{first, min, max, last, false};
}

// A default-constructed column. The tables use it wherever a column is expected to hold no point.
const ChartColumn gap;

// width copies of fill, with the given columns in place.
Columns columnsOf(int width, const ChartColumn &fill, std::initializer_list<std::pair<int, ChartColumn>> others = {})
{
    // Every index in others must be below width, or the assignment writes out of range.
    Columns columns(size_t(width), fill);
    for (const auto &[c, col] : others)
        columns[size_t(c)] = col;
    return columns;
}

// Empty columns compare by the flag alone, whatever their numbers hold. QString::arg formats
// doubles with 6 significant digits, so the string compare tolerates rounding in the last places.
QString describe(const ChartColumn &c)
{
    if (c.empty)
        return QStringLiteral("empty");
    return QStringLiteral("%1 %2 %3 %4").arg(c.first).arg(c.min).arg(c.max).arg(c.last);
}

} // namespace

// Lets a std::vector of columns be stored as a QtTest data column.
Q_DECLARE_METATYPE(Columns)

class TstChartColumns : public QObject
{
    Q_OBJECT

private slots:
    void columns_data();
    void columns();
    void minMaxSkipsNaN_data();
    void minMaxSkipsNaN();
    void finiteRange_data();
    void finiteRange();
};

void TstChartColumns::columns_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<double>("xMax");  // X of the right edge; point k lies at X = k
    QTest::addColumn<int>("width");
    QTest::addColumn<Columns>("expected");

    QTest::newRow("no points") << std::vector<double>{} << 1.0 << 4 << columnsOf(4, gap);
    // A width of zero yields no columns at all, even though there are points.
    QTest::newRow("no width") << std::vector<double>{1.0, 2.0} << 1.0 << 0 << Columns{};
    // The single point lands in column 0 and the other three columns stay empty.
    QTest::newRow("one point") << std::vector<double>{5.0} << 1.0 << 4 << columnsOf(4, gap, {{0, column(5, 5, 5, 5)}});
    // Two points a plot apart: the line through them, a quarter per column.
    QTest::newRow("two points") << std::vector<double>{0.0, 4.0} << 1.0 << 4
                                << Columns{column(0, 0, 1, 1), column(1, 1, 2, 2), column(2, 2, 3, 3),
                                           column(3, 3, 4, 4)};
    // A peak in the third column's left edge: that column holds both sides.
    QTest::newRow("fewer points than columns") << std::vector<double>{0.0, 10.0, 0.0} << 2.0 << 4
                                               << Columns{column(0, 0, 5, 5), column(5, 5, 10, 10),
                                                          column(10, 5, 10, 5), column(5, 0, 5, 0)};
    // Points lie at X 0 and 1 while the right edge is at X 4, so each column spans one X unit.
    // Column 0 holds the line from 0 to 10, column 1 only the point at X 1, and columns 2 and 3
    // are empty.
    QTest::newRow("a fixed X range beyond the points") << std::vector<double>{0.0, 10.0} << 4.0 << 4
                                                       << Columns{column(0, 0, 10, 10), column(10, 10, 10, 10), gap, gap};
    // Each of the two columns spans X 0.5. Column 0 holds the line from 0 up to its midpoint value
    // 2.5. Column 1 continues to 5 at X 1, then takes the point at X 2, which lies past xMax,
    // ending at 7.
    QTest::newRow("points past the X range pile into the last column")
        << std::vector<double>{0.0, 5.0, 7.0} << 1.0 << 2 << Columns{column(0, 0, 2.5, 2.5), column(2.5, 2.5, 7, 7)};
    // Each column spans X 0.5, and the NaN at X 1 breaks the line. The value 1 stays in column 0,
    // the value 3 at X 2 on the right edge lands in column 3, and columns 1 and 2 get nothing.
    QTest::newRow("not a number leaves a gap") << std::vector<double>{1.0, NaN, 3.0} << 2.0 << 4
                                               << Columns{column(1, 1, 1, 1), gap, gap, column(3, 3, 3, 3)};
    // Four points to a column: the first four and the last four.
    QTest::newRow("more points than columns") << std::vector<double>{1, 5, 2, 4, 3, 0, 6, 2} << 7.0 << 2
                                              << Columns{column(1, 1, 5, 4), column(3, 0, 6, 2)};

    // 1000 points over 10 columns is about 100 points a column. Index 250 falls in column 2 and
    // index 750 in column 7. Their first and last stay 0, while min or max holds the spike.
    std::vector<double> spikes(1000, 0.0);
    spikes[250] = 9.0;
    spikes[750] = -9.0;
    QTest::newRow("a single-sample spike survives")
        << spikes << 999.0 << 10
        << columnsOf(10, column(0, 0, 0, 0), {{2, column(0, 0, 9, 0)}, {7, column(0, -9, 0, 0)}});

    // A week of one-second points on 1400 columns, 432 points to a column:
    // one sample up, one down, a stretch of missing values that empties
    // columns 600 to 602, and a last point on the right edge.
    std::vector<double> week(604'800, 20.0);
    week[100'000] = -5.0;   // column 231
    week[302'600] = 90.0;   // column 700
    // The NaN run covers X 259000 to 260499. At about 432 points a column, columns 599 and 603
    // still keep finite points at their edges and stay level, leaving only 600 to 602 empty.
    for (size_t k = 259'000; k < 260'500; ++k)
        week[k] = NaN;
    // Index 604799 equals xMax and falls in the last column, 1399, as its last value.
    week.back() = 30.0;
    const ChartColumn level = column(20, 20, 20, 20);
    QTest::newRow("a week") << week << 604'799.0 << 1400
                            << columnsOf(1400, level,
                                         {{231, column(20, -5, 20, 20)},
                                          {600, gap},
                                          {601, gap},
                                          {602, gap},
                                          {700, column(20, 20, 90, 20)},
                                          {1399, column(20, 20, 30, 30)}});
}

void TstChartColumns::columns()
{
    QFETCH(std::vector<double>, values);
    QFETCH(double, xMax);
    QFETCH(int, width);
    QFETCH(Columns, expected);

    const Columns actual = chartColumns(ChartVectorValues(values), xMax, width);
    // The sizes are checked first, so the loop never indexes past the end of expected.
    QCOMPARE(actual.size(), expected.size());
    for (size_t c = 0; c < actual.size(); ++c)
        QVERIFY2(describe(actual[c]) == describe(expected[c]),
                 qPrintable(QStringLiteral("column %1: %2, expected %3")
                                .arg(c)
                                .arg(describe(actual[c]), describe(expected[c]))));
}

void TstChartColumns::minMaxSkipsNaN_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    QTest::newRow("one") << std::vector<double>{3.0} << 3.0 << 3.0;
    QTest::newRow("extremes in every lane and the tail")
        << std::vector<double>{4, 9, 5, 6, 7, -2, 8, 5, 10} << -2.0 << 10.0;
    QTest::newRow("last in the tail") << std::vector<double>{4, 5, 6, 7, 8, 1} << 1.0 << 8.0;
    // Both results must come from finite values, even though the first element is NaN.
    QTest::newRow("NaN first and in a lane") << std::vector<double>{NaN, 2, 3, NaN, 1, 5} << 1.0 << 5.0;
}

void TstChartColumns::minMaxSkipsNaN()
{
    QFETCH(std::vector<double>, values);
    QFETCH(double, min);
    QFETCH(double, max);

    // Preset to 0, a value no row expects, so a call that leaves them unwritten fails.
    double mn = 0.0, mx = 0.0;
    minMax(values.data(), qsizetype(values.size()), mn, mx);
    QCOMPARE(mn, min);
    QCOMPARE(mx, max);
}

// NaN and both infinities are left out of the range. found is false when no finite value remains.
void TstChartColumns::finiteRange_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");

    QTest::newRow("none") << std::vector<double>{} << false << 0.0 << 0.0;
    QTest::newRow("only NaN") << std::vector<double>{NaN, NaN, NaN, NaN, NaN} << false << 0.0 << 0.0;
    QTest::newRow("only infinities") << std::vector<double>{Inf, -Inf} << false << 0.0 << 0.0;
    QTest::newRow("plain") << std::vector<double>{20.5, 115.0, 19.0} << true << 19.0 << 115.0;
    QTest::newRow("infinities left out") << std::vector<double>{-Inf, 3.0, NaN, 7.0, Inf} << true << 3.0 << 7.0;
}

void TstChartColumns::finiteRange()
{
    QFETCH(std::vector<double>, values);
    QFETCH(bool, found);
    QFETCH(double, lo);
    QFETCH(double, hi);

    double actualLo = 0.0, actualHi = 0.0;
    // The :: prefix is needed because the slot named finiteRange hides the free function inside
    // this member.
    QCOMPARE(::finiteRange(values, actualLo, actualHi), found);
    // The out values are only checked when a range was found, since no row states what they hold
    // otherwise.
    if (found) {
        QCOMPARE(actualLo, lo);
        QCOMPARE(actualHi, hi);
    }
}

QTEST_MAIN(TstChartColumns)
#include "tst_chartcolumns.moc"

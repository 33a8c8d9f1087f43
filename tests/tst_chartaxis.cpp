// The chart's axis arithmetic: round ticks around a range, and their labels.

#include "chart/ChartAxis.h"
#include "core/DisplayFormat.h"

#include <QtTest>

#include <limits>

// Each test has a _data slot that builds a table of named rows and a slot of the same name that
// QtTest runs once per row, reading that row's columns with QFETCH.
class TstChartAxis : public QObject
{
    Q_OBJECT

private slots:
    void niceRange_data();
    void niceRange();
    void labels_data();
    void labels();
};

// Each row gives an input range and the most intervals allowed, then the axis expected back. Rows
// with reversed, NaN or infinite ends all expect the same fallback of 0 to 1 in steps of 0.1.
void TstChartAxis::niceRange_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("maxIntervals");
    QTest::addColumn<double>("niceLo");
    QTest::addColumn<double>("niceHi");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("intervals");

    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("already round") << 0.0 << 1.0 << 10 << 0.0 << 1.0 << 0.1 << 10;
    QTest::newRow("steps of 5") << 20.0 << 70.0 << 10 << 20.0 << 70.0 << 5.0 << 10;
    // Neither end is a multiple of the step, so both move outward: 0.3 down to 0 and 9.7 up to 10,
    // with step 1 giving exactly 10 intervals.
    QTest::newRow("widened outward") << 0.3 << 9.7 << 10 << 0.0 << 10.0 << 1.0 << 10;
    QTest::newRow("steps of 2.5") << 0.0 << 25.0 << 10 << 0.0 << 25.0 << 2.5 << 10;
    // With step 10 the range would run from 10 to 120, which is 11 intervals, over the limit of
    // 10. So the expected step is 20, and 0 to 120 takes 6.
    QTest::newRow("process temperatures") << 18.7 << 116.2 << 10 << 0.0 << 120.0 << 20.0 << 6;
    // Equal ends are widened by 1 on each side, to 41 and 43, so the step is not zero.
    QTest::newRow("equal ends") << 42.0 << 42.0 << 10 << 41.0 << 43.0 << 0.2 << 10;
    QTest::newRow("equal ends at zero") << 0.0 << 0.0 << 10 << -1.0 << 1.0 << 0.2 << 10;
    QTest::newRow("across zero") << -4.0 << 1.0 << 10 << -4.0 << 1.0 << 0.5 << 10;
    QTest::newRow("all negative") << -73.0 << -21.0 << 10 << -80.0 << -20.0 << 10.0 << 6;
    QTest::newRow("reversed ends") << 5.0 << 2.0 << 10 << 0.0 << 1.0 << 0.1 << 10;
    QTest::newRow("not a number") << nan << 5.0 << 10 << 0.0 << 1.0 << 0.1 << 10;
    QTest::newRow("infinite") << 0.0 << inf << 10 << 0.0 << 1.0 << 0.1 << 10;
    // QCOMPARE compares doubles fuzzily, so ends such as 20.001 only need to match closely, not
    // bit for bit.
    QTest::newRow("tiny span") << 20.001 << 20.002 << 10 << 20.001 << 20.002 << 0.0001 << 10;
    QTest::newRow("huge span") << -1e300 << 1e300 << 10 << -1e300 << 1e300 << 2e299 << 10;
    // A step of 50000 would need 13 intervals to cover 604799, more than 12. Step 100000 needs 7,
    // giving 0 to 700000.
    QTest::newRow("a week of seconds, 12 at most") << 0.0 << 604799.0 << 12 << 0.0 << 700000.0 << 100000.0 << 7;
    // With a single interval allowed, 3 to 7 grows to one step of 10, from 0 to 10.
    QTest::newRow("one interval at most") << 3.0 << 7.0 << 1 << 0.0 << 10.0 << 10.0 << 1;
}

void TstChartAxis::niceRange()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, maxIntervals);
    QFETCH(double, niceLo);
    QFETCH(double, niceHi);
    QFETCH(double, step);
    QFETCH(int, intervals);

    // The two tickValue checks tie the tick arithmetic to the returned ends: tick 0 must be lo and
    // tick number intervals must be hi.
    const NiceAxis axis = niceAxis(lo, hi, maxIntervals);
    QCOMPARE(axis.lo, niceLo);
    QCOMPARE(axis.hi, niceHi);
    QCOMPARE(axis.step, step);
    QCOMPARE(axis.intervals, intervals);
    QCOMPARE(tickValue(axis, 0), niceLo);
    QCOMPARE(tickValue(axis, axis.intervals), niceHi);
}

void TstChartAxis::labels_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("labels");  // bottom to top

    QTest::newRow("comma") << 20.0 << 25.0 << 2 << ","
                           << QStringList{"20,00", "20,50", "21,00", "21,50", "22,00", "22,50",
                                          "23,00", "23,50", "24,00", "24,50", "25,00"};
    QTest::newRow("point") << 20.0 << 25.0 << 2 << "."
                           << QStringList{"20.00", "20.50", "21.00", "21.50", "22.00", "22.50",
                                          "23.00", "23.50", "24.00", "24.50", "25.00"};
    // The middle tick is zero and must print as 0,00, with no minus sign.
    QTest::newRow("across zero, no minus zero") << -1.0 << 1.0 << 2 << ","
                                                << QStringList{"-1,00", "-0,80", "-0,60", "-0,40", "-0,20", "0,00",
                                                               "0,20", "0,40", "0,60", "0,80", "1,00"};
    // The format in the test sets a thousands separator, yet the expected labels carry none.
    QTest::newRow("no digit grouping") << 0.0 << 5000.0 << 2 << ","
                                       << QStringList{"0,00", "500,00", "1000,00", "1500,00", "2000,00", "2500,00",
                                                      "3000,00", "3500,00", "4000,00", "4500,00", "5000,00"};
    QTest::newRow("hundredths of steps of 0.05") << 0.0 << 0.3 << 2 << "."
                                                 << QStringList{"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30"};
    QTest::newRow("no decimals") << 0.0 << 60.0 << 0 << ","
                                 << QStringList{"0", "10", "20", "30", "40", "50", "60"};
}

void TstChartAxis::labels()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, decimals);
    QFETCH(QString, separator);
    QFETCH(QStringList, labels);

    RegionalFormat format;
    format.decimalSeparator = separator;
    // The thousands separator is always the other character from the decimal one, so a label that
    // used digit grouping would not match the expected strings.
    format.thousandSeparator = separator == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    // maxIntervals is fixed at 10 here, so each row's tick count comes from niceAxis. For example,
    // 0 to 60 gives 7 labels.
    QCOMPARE(axisLabels(niceAxis(lo, hi, 10), decimals, format), labels);
}

QTEST_MAIN(TstChartAxis)
#include "tst_chartaxis.moc"

#include "core/ControlChart.h"

#include <QtTest>

namespace {

// "8 9 - 10": a value per run, "-" for a run without one.
std::vector<ChartValue> valuesOf(const QString &text)
{
    std::vector<ChartValue> values;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int run = 0; run < words.size(); ++run) {
        if (words[run] == QLatin1String("-"))
            values.push_back({run, std::nullopt});
        else
            values.push_back({run, words[run].toDouble()});
    }
    return values;
}

// The runs of the points for which flagged holds, as "0 1 2".
template<typename Flagged>
QString runsWhere(const ControlChart &chart, Flagged flagged)
{
    QStringList runs;
    for (const ControlChart::Point &point : chart.points) {
        if (flagged(point))
            runs << QString::number(point.run);
    }
    return runs.join(QLatin1Char(' '));
}

} // namespace

class TestControlChart : public QObject
{
    Q_OBJECT

private slots:
    void chart_data();
    void chart();
    void missingValuesAreLeftOut();
    void noValues();
};

void TestControlChart::chart_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("meanMovingRange");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QString>("beyond");
    QTest::addColumn<QString>("inRun");

    // centre 22 / 2 = 11; moving range 2; limits 11 -/+ 2.66 x 2.
    QTest::newRow("two values") << "10 12" << 11.0 << 2.0 << 5.68 << 16.32 << "" << "";
    // No moving range: both limits on the centre, and a point on a limit is
    // not beyond it.
    QTest::newRow("one value") << "5" << 5.0 << 0.0 << 5.0 << 5.0 << "" << "";
    // Ten 0.1 sum to a little less than 1: the mean is still 0.1, and so
    // nothing is beyond its limits nor off its line.
    QTest::newRow("constant") << "0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1" << 0.1 << 0.0 << 0.1 << 0.1 << "" << "";
    // centre 50 / 7 = 7.142857; moving ranges 2 2 2 2 2 14, mean 24 / 6 = 4;
    // limits 7.142857 -/+ 10.64. Six points below the centre are no run.
    QTest::newRow("beyond the upper limit")
        << "4 6 4 6 4 6 20" << 7.142857 << 4.0 << -3.497143 << 17.782857 << "6" << "";
    // centre 49 / 7 = 7; moving ranges 2 2 2 2 2 13, mean 23 / 6 = 3.833333;
    // limits 7 -/+ 10.196667: -5 is beyond the lower one.
    QTest::newRow("beyond the lower limit")
        << "10 8 10 8 10 8 -5" << 7.0 << 3.833333 << -3.196667 << 17.196667 << "6" << "";
    // centre 146 / 14 = 10.428571; moving ranges six 1, one 4, six 1: 16 / 13
    // = 1.230769; limits 10.428571 -/+ 3.273846. Seven below, seven above.
    QTest::newRow("runs of 7") << "8 9 8 9 8 9 8 12 13 12 13 12 13 12" << 10.428571 << 1.230769 << 7.154725
                               << 13.702418 << "" << "";
    // centre 155 / 15 = 10.333333; moving ranges seven 1, one 3, six 1: 16 /
    // 14 = 1.142857; limits 10.333333 -/+ 3.04. Eight below: each flagged.
    QTest::newRow("a run of 8") << "8 9 8 9 8 9 8 9 12 13 12 13 12 13 12" << 10.333333 << 1.142857 << 7.293333
                                << 13.373333 << "" << "0 1 2 3 4 5 6 7";
    // centre 178.5 / 17 = 10.5 exactly; moving ranges 1 1 1 1.5 2.5 1 1 1 3
    // and seven 1: 20 / 16 = 1.25; limits 10.5 -/+ 3.325. The point on the
    // centre line parts eight points below into two fours; the eight above
    // are a run.
    QTest::newRow("a point on the centre line ends a run")
        << "8 9 8 9 10.5 8 9 8 9 12 13 12 13 12 13 12 13" << 10.5 << 1.25 << 7.175 << 13.825 << ""
        << "9 10 11 12 13 14 15 16";
    // A run goes on across a run without a value: the chart is of the values.
    // centre 155 / 15; moving ranges as in "a run of 8".
    QTest::newRow("a run across a missing value") << "8 9 8 9 - 8 9 8 9 12 13 12 13 12 13 12" << 10.333333 << 1.142857
                                                  << 7.293333 << 13.373333 << "" << "0 1 2 3 5 6 7 8";
}

void TestControlChart::chart()
{
    QFETCH(QString, values);
    QFETCH(double, centre);
    QFETCH(double, meanMovingRange);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QString, beyond);
    QFETCH(QString, inRun);

    const ControlChart chart = controlChart(valuesOf(values));
    const auto near = [](double found, double expected) { return std::abs(found - expected) < 1e-6; };
    QVERIFY2(near(chart.centre, centre), qPrintable(QString::number(chart.centre, 'f', 9)));
    QVERIFY2(near(chart.meanMovingRange, meanMovingRange), qPrintable(QString::number(chart.meanMovingRange, 'f', 9)));
    QVERIFY2(near(chart.lower, lower), qPrintable(QString::number(chart.lower, 'f', 9)));
    QVERIFY2(near(chart.upper, upper), qPrintable(QString::number(chart.upper, 'f', 9)));
    QCOMPARE(runsWhere(chart, [](const ControlChart::Point &point) { return point.beyondLimit; }), beyond);
    QCOMPARE(runsWhere(chart, [](const ControlChart::Point &point) { return point.inRun; }), inRun);
}

void TestControlChart::missingValuesAreLeftOut()
{
    // centre 21 / 3 = 7; moving ranges 2 and 2, each from the value before
    // that is present.
    const ControlChart chart = controlChart(valuesOf(QStringLiteral("- 5 - 7 - 9 -")));
    QCOMPARE(chart.points.size(), size_t(3));
    QCOMPARE(runsWhere(chart, [](const ControlChart::Point &) { return true; }), QStringLiteral("1 3 5"));
    QVERIFY(!chart.points[0].movingRange);
    QCOMPARE(*chart.points[1].movingRange, 2.0);
    QCOMPARE(*chart.points[2].movingRange, 2.0);
    QCOMPARE(chart.centre, 7.0);
    QCOMPARE(chart.meanMovingRange, 2.0);
    QVERIFY(chart.pointOf(3));
    QCOMPARE(chart.pointOf(3)->value, 7.0);
    QVERIFY(!chart.pointOf(2));
    QVERIFY(!chart.pointOf(7));
}

void TestControlChart::noValues()
{
    const ControlChart chart = controlChart(valuesOf(QStringLiteral("- -")));
    QVERIFY(chart.points.empty());
    QCOMPARE(chart.centre, 0.0);
    QCOMPARE(chart.lower, 0.0);
    QCOMPARE(chart.upper, 0.0);
    QVERIFY(!chart.pointOf(0));
}

QTEST_GUILESS_MAIN(TestControlChart)
#include "tst_controlchart.moc"

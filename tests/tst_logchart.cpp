// The log chart as the main window designs it: series lookup, the shared Y
// range, the update bracket and the axis labels. What a person sees in a
// render is checked in tst_chartpixels.

#include "ChartRuns.h"

#include <QtTest>

class TstLogChart : public QObject
{
    Q_OBJECT

private slots:
    void lookupByLegendText_data();
    void lookupByLegendText();
    void bindingFindsTheFiveSeriesEmpty();

    void yRange_data();
    void yRange();
    void emptyChartRangeIsZeroToOne();
    void rangesBeforeAndAfterBinding_data();
    void rangesBeforeAndAfterBinding();

    void bracketDefersRangeToLastEnd_data();
    void bracketDefersRangeToLastEnd();
    void emptyTableThenFill();
    void unmatchedEndUpdateIsHarmless();

    void yAxisLabelsFollowRegionalSettings_data();
    void yAxisLabelsFollowRegionalSettings();
};

// The names match positions 0 to 4 only exactly: a change of case, a trailing space or an empty
// name finds nothing.
void TstLogChart::lookupByLegendText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");  // -1: no series

    QTest::newRow("hidden series") << "Stato" << 0;
    QTest::newRow("set point") << "Set point Fase1" << 2;
    QTest::newRow("last") << "Riscaldatore" << 4;
    QTest::newRow("case differs") << "set point fase1" << -1;
    QTest::newRow("trailing space") << "Temperatura " << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstLogChart::lookupByLegendText()
{
    QFETCH(QString, name);
    QFETCH(int, position);

    LogChart chart;
    designLogChart(chart.model());
    QCOMPARE(chart.model().seriesCount(), 5);
    // A negative position expects a null pointer, which is what seriesByName returns for a name it
    // does not know.
    ChartSeries *const expected = position < 0 ? nullptr : chart.model().series(position);
    QCOMPARE(chart.model().seriesByName(name), expected);
}

void TstLogChart::bindingFindsTheFiveSeriesEmpty()
{
    LogChart chart;
    // The returned LogChartSeries is indexed by LogSeries and is used again after prepareLogChart.
    const LogChartSeries s = designLogChart(chart.model());
    // Leftovers from a previous log must go.
    for (qsizetype i = 0; i < chart.model().seriesCount(); ++i)
        chart.model().series(i)->setPoints({1.0, 2.0, 3.0});

    // prepareLogChart must empty every series the design made, so the three leftover points on
    // each have to go.
    prepareLogChart(chart.model(), s);
    // Taken in LogSeries order these land on positions 0 to 4, the same order the legend names
    // follow in lookupByLegendText.
    const ChartSeries *const bound[] = {s[LogSeries::Running], s[LogSeries::Temperature], s[LogSeries::SetPoint1],
                                        s[LogSeries::SetPoint2], s[LogSeries::Heater]};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(bound[i], chart.model().series(i));
        QCOMPARE(bound[i]->pointCount(), 0);
    }
}

// The first two value columns are values the Y range must cover, and the last two are bounds it
// must stay inside.
void TstLogChart::yRange_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<double>("lowest");   // YMin <= lowest
    QTest::addColumn<double>("highest");  // YMax >= highest
    QTest::addColumn<double>("floor");    // YMin > floor
    QTest::addColumn<double>("ceiling");  // YMax < ceiling

    // Temperatures 20..70, each set point 60 in its phase and 0 in the other,
    // heater 0/25.
    const auto process = [](double statoValue) {
        Run run;
        for (int i = 0; i < 2000; ++i) {
            // The first 1000 points are phase 1, so SetPoint1 shows 60 and SetPoint2 shows 0, and
            // the other way round after that; temperature climbs from 20 at i % 100 == 0 to 70 at
            // 99.
            const bool phase1 = i < 1000;
            run.running.push_back(statoValue);
            run.temperature.push_back(20.0 + 50.0 * (i % 100) / 99.0);
            run.setpoint1.push_back(phase1 ? 60.0 : 0.0);
            run.setpoint2.push_back(phase1 ? 0.0 : 60.0);
            run.heater.push_back(i % 7 < 3 ? 25.0 : 0.0);
        }
        return run;
    };
    QTest::newRow("process 20..70") << process(1.0) << 0.0 << 70.0 << -10.0 << 100.0;
    // With Stato at 1000, YMax must still stay under 100, so the hidden series plays no part in
    // the range.
    QTest::newRow("hidden series huge") << process(1000.0) << 0.0 << 70.0 << -10.0 << 100.0;

    // Hidden Stato at 0 must not pull a 50..60 chart down to zero either.
    Run narrow;
    // Temperatures 50 to 60 from i % 11, set points 55 and 58, heater 52 or 60: YMin must stay
    // above 0 and at or below 50.
    for (int i = 0; i < 500; ++i) {
        narrow.running.push_back(0.0);
        narrow.temperature.push_back(50.0 + (i % 11));
        narrow.setpoint1.push_back(55.0);
        narrow.setpoint2.push_back(58.0);
        narrow.heater.push_back(i % 2 ? 52.0 : 60.0);
    }
    QTest::newRow("all 50..60, not zero based") << narrow << 50.0 << 60.0 << 0.0 << 100.0;

    // Every shown series moves down by 70, so temperature spans -20 to -10 while Stato stays 0,
    // and the range must fit between -40 and 0.
    Run cold = narrow;
    for (auto *v : {&cold.temperature, &cold.setpoint1, &cold.setpoint2, &cold.heater})
        for (double &y : *v)
            y -= 70.0;
    QTest::newRow("below zero") << cold << -20.0 << -10.0 << -40.0 << 0.0;

    // One value everywhere must still give a range at least 41.9 to 42.1 wide, never an axis of
    // zero height.
    Run constant = flatRun(300, 42.0);
    constant.setpoint1.assign(300, 42.0);
    constant.setpoint2.assign(300, 42.0);
    constant.heater.assign(300, 42.0);
    QTest::newRow("one value everywhere") << constant << 41.9 << 42.1 << 0.0 << 100.0;

    QTest::newRow("one point") << flatRun(1, 42.0) << 0.0 << 42.0 << -10.0 << 100.0;
}

void TstLogChart::yRange()
{
    QFETCH(Run, run);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(double, floor);
    QFETCH(double, ceiling);

    LoadedChart c;
    c.load(run);
    // QVERIFY2 prints the bound that broke, which is the part a row's numbers are tuned against.
    QVERIFY2(c.chart.model().yMin() <= lowest, qPrintable(QString::number(c.chart.model().yMin())));
    QVERIFY2(c.chart.model().yMax() >= highest, qPrintable(QString::number(c.chart.model().yMax())));
    QVERIFY2(c.chart.model().yMin() > floor, qPrintable(QString::number(c.chart.model().yMin())));
    QVERIFY2(c.chart.model().yMax() < ceiling, qPrintable(QString::number(c.chart.model().yMax())));
}

void TstLogChart::emptyChartRangeIsZeroToOne()
{
    // With nothing loaded the range is 0 to 1, and a render of ChartSize shows no temperature fill
    // in its lower half.
    LoadedChart c;
    QCOMPARE(c.chart.model().yMin(), 0.0);
    QCOMPARE(c.chart.model().yMax(), 1.0);
    const QImage image = c.render();
    QCOMPARE(image.size(), ChartSize);
    QCOMPARE(countPixels(image, lowerHalf(image), isTemperatureFill), 0);
}

void TstLogChart::rangesBeforeAndAfterBinding_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<std::vector<double>>("temperature");  // the other series stay empty
    QTest::addColumn<double>("xMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");

    // As designed, X runs to MaxX (10) and Y includes zero; once bound, X
    // runs to the last point and Y hugs the values.
    QTest::newRow("designed") << false << std::vector<double>{50.0, 55.0, 60.0} << 10.0 << 0.0 << 60.0;
    // Bound rows traced: three points run X from 0 to 2; one point at 42 runs X to 1 and Y from 41
    // to 43, as a week of 20 gives 19 to 21; no points fall back to X 1 and Y 0 to 1.
    QTest::newRow("bound") << true << std::vector<double>{50.0, 55.0, 60.0} << 2.0 << 50.0 << 60.0;
    QTest::newRow("bound, one point") << true << std::vector<double>{42.0} << 1.0 << 41.0 << 43.0;
    QTest::newRow("bound, no points") << true << std::vector<double>{} << 1.0 << 0.0 << 1.0;
    QTest::newRow("bound, a week") << true << std::vector<double>(size_t(WeekOfSeconds), 20.0)
                                   << double(WeekOfSeconds - 1) << 19.0 << 21.0;
}

void TstLogChart::rangesBeforeAndAfterBinding()
{
    QFETCH(bool, bound);
    QFETCH(std::vector<double>, temperature);
    QFETCH(double, xMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);

    // A plain Chart rather than a LogChart, so the designed and bound states can be seen with no
    // load in between.
    Chart chart;
    const LogChartSeries series = designLogChart(chart);
    if (bound)
        prepareLogChart(chart, series);
    chart.seriesByName(QStringLiteral("Temperatura"))->setPoints(temperature);
    // The ranges are read only after pointsChanged, the call that tells the chart its points are
    // new.
    chart.pointsChanged();
    QCOMPARE(chart.xMax(1), xMax);
    QCOMPARE(chart.yMin(), yMin);
    QCOMPARE(chart.yMax(), yMax);
}

void TstLogChart::bracketDefersRangeToLastEnd_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("single") << 1;
    QTest::newRow("nested twice") << 2;
    QTest::newRow("nested three times") << 3;
}

void TstLogChart::bracketDefersRangeToLastEnd()
{
    QFETCH(int, depth);

    LoadedChart c;
    // The first load gives a range below 500, so a YMax of at least 899 later can only come from
    // the deferred update.
    c.load(processRun(3000));
    const double yMin = c.chart.model().yMin();
    const double yMax = c.chart.model().yMax();
    QVERIFY(yMax < 500.0);

    for (int i = 0; i < depth; ++i)
        c.chart.model().beginUpdate();
    // Values from 500 + i % 400, so 500 to 899.
    std::vector<double> hot(3000);
    for (size_t i = 0; i < hot.size(); ++i)
        hot[i] = 500.0 + double(i % 400);
    c.series[LogSeries::Temperature]->setPoints(hot);
    c.chart.model().pointsChanged();
    // Each end but the last leaves the bracket open and keeps the range from before the new
    // points.
    for (int i = 0; i < depth - 1; ++i) {
        c.chart.model().endUpdate();
        QVERIFY(c.chart.model().isUpdating());
    }
    QCOMPARE(c.chart.model().yMin(), yMin);
    QCOMPARE(c.chart.model().yMax(), yMax);

    // Only the outermost end applies the new range.
    c.chart.model().endUpdate();
    QVERIFY(!c.chart.model().isUpdating());
    QVERIFY(c.chart.model().yMax() >= 899.0);
}

void TstLogChart::emptyTableThenFill()
{
    LoadedChart c;
    c.load(processRun(3000));
    // Opening an empty log: the window clears the series inside a bracket
    // and closes it with no points at all.
    c.chart.model().beginUpdate();
    for (LogSeries series : AllLogSeries)
        c.series[series]->clearPoints();
    c.chart.model().endUpdate();
    QVERIFY(!c.chart.model().isUpdating());
    // An empty close must give the empty range 0 to 1, not keep the range of the log loaded before
    // it.
    QCOMPARE(c.chart.model().yMin(), 0.0);
    QCOMPARE(c.chart.model().yMax(), 1.0);
    const QImage empty = c.render();
    QCOMPARE(countPixels(empty, lowerHalf(empty), isYellow), 0);

    // A load after the empty one must bring back both the range and the drawing.
    c.load(processRun(3000));
    QVERIFY(c.chart.model().yMax() >= 115.0);
    const QImage image = c.render();
    QVERIFY(countPixels(image, lowerHalf(image), isYellow) > 100);
}

void TstLogChart::unmatchedEndUpdateIsHarmless()
{
    LoadedChart c;
    // An end with no begin must leave the count at zero, so the begin that follows opens a bracket
    // and its end closes it.
    c.chart.model().endUpdate();
    QVERIFY(!c.chart.model().isUpdating());
    // A stray endUpdate must not leave a debt that swallows the next bracket.
    c.chart.model().beginUpdate();
    QVERIFY(c.chart.model().isUpdating());
    c.chart.model().endUpdate();
    QVERIFY(!c.chart.model().isUpdating());
}

void TstLogChart::yAxisLabelsFollowRegionalSettings_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("labels");  // bottom to top

    // Eleven labels from low to high in ten equal steps with two decimals: 20 to 30 steps by 1, -4
    // to 1 by 0.5, and 0 to 2000 by 200, with 1000,00 shown without a group separator.
    QTest::newRow("Italian") << "it_IT" << 20.0 << 30.0
                             << QStringList{"20,00", "21,00", "22,00", "23,00", "24,00", "25,00",
                                            "26,00", "27,00", "28,00", "29,00", "30,00"};
    QTest::newRow("English") << "en_US" << 20.0 << 30.0
                             << QStringList{"20.00", "21.00", "22.00", "23.00", "24.00", "25.00",
                                            "26.00", "27.00", "28.00", "29.00", "30.00"};
    QTest::newRow("Italian, below zero") << "it_IT" << -4.0 << 1.0
                                         << QStringList{"-4,00", "-3,50", "-3,00", "-2,50", "-2,00", "-1,50",
                                                        "-1,00", "-0,50", "0,00", "0,50", "1,00"};
    QTest::newRow("Italian, no digit grouping") << "it_IT" << 0.0 << 2000.0
                                                << QStringList{"0,00", "200,00", "400,00", "600,00", "800,00",
                                                               "1000,00", "1200,00", "1400,00", "1600,00",
                                                               "1800,00", "2000,00"};
}

void TstLogChart::yAxisLabelsFollowRegionalSettings()
{
    QFETCH(QString, locale);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QStringList, labels);

    // Temperature spans low to high while the set points and heater stay at low, so the labels run
    // exactly from low to high.
    Run run = flatRun(2, low);
    run.temperature = {low, high};
    run.setpoint1.assign(2, low);
    run.setpoint2.assign(2, low);
    run.heater.assign(2, low);
    LoadedChart c;
    c.load(run);

    // The labels follow the default locale at the moment yAxisLabels is called; it is restored
    // before the compare, so a failing row does not leave it changed for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const QStringList shown = c.chart.model().yAxisLabels();
    QLocale::setDefault(saved);
    QCOMPARE(shown, labels);
}

// QTEST_MAIN here, where the other two test files use QTEST_GUILESS_MAIN; these tests render
// images.
QTEST_MAIN(TstLogChart)
#include "tst_logchart.moc"

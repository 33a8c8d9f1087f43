// The log chart as the main window designs it: series lookup, the shared Y
// range, the update bracket, and what a person sees in a render (checked by
// colours and shapes, not against stored images).

#include "ui/LogChart.h"
#include "chart/LogChartDesign.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <functional>
#include <vector>

namespace {

constexpr qsizetype WeekOfSeconds = 604'800;
const QSize ChartSize(800, 500);

struct Run
{
    std::vector<double> stato, temperatura, setpoint1, setpoint2, heater;
};

// A thermostat-regulated vessel sampled once a second, shaped like the
// machine's logs: a few minutes stopped at room temperature, phase 1 at 115,
// phase 2 at 85, stopped again at the end. The heater band is 25 high while
// the element is on; with heaterWorks false it never switches on (and the
// vessel just sits at room temperature).
Run processRun(qsizetype n, bool heaterWorks = true)
{
    Run run;
    double temp = 20.0, element = 0.0;
    bool on = false;
    for (qsizetype i = 0; i < n; ++i) {
        const double at = double(i) / double(n);
        const bool running = at >= 0.02 && at < 0.95;
        const bool phase1 = running && at < 0.5;
        const double sp = !running ? 0.0 : phase1 ? 115.0 : 85.0;
        if (!running || temp > sp + 0.5)
            on = false;
        else if (temp < sp - 0.6)
            on = heaterWorks;
        element += ((on ? 100.0 : 0.0) - element) * 0.06;
        temp += 0.0025 * element - 0.0013 * (temp - 20.0);
        run.stato.push_back(running ? 1.0 : 0.0);
        run.temperatura.push_back(temp);
        run.setpoint1.push_back(phase1 ? sp : 0.0);
        run.setpoint2.push_back(running && !phase1 ? sp : 0.0);
        run.heater.push_back(on ? 25.0 : 0.0);
    }
    return run;
}

// Every series constant except the temperature; used to place a single
// sample precisely.
Run flatRun(qsizetype n, double temperatura)
{
    Run run;
    run.stato.assign(size_t(n), 1.0);
    run.temperatura.assign(size_t(n), temperatura);
    run.setpoint1.assign(size_t(n), 0.0);
    run.setpoint2.assign(size_t(n), 0.0);
    run.heater.assign(size_t(n), 0.0);
    return run;
}

void setPoints(const LogChartSeries &s, const Run &run)
{
    s.stato->setPoints(run.stato);
    s.temperatura->setPoints(run.temperatura);
    s.setpoint1->setPoints(run.setpoint1);
    s.setpoint2->setPoints(run.setpoint2);
    s.heater->setPoints(run.heater);
}

// The chart of the main window, loaded the way the window loads a log.
struct LoadedChart
{
    LogChart chart;
    LogChartSeries series;

    LoadedChart()
    {
        designLogChart(chart.model());
        series = bindLogChartSeries(chart.model());
    }

    void load(const Run &run)
    {
        chart.BeginUpdate();
        setPoints(series, run);
        chart.EndUpdate();
    }

    QImage render(QSize size = ChartSize) const { return chart.model().renderToImage(size); }
};

using PixelTest = std::function<bool(QRgb)>;

int countPixels(const QImage &image, const QRect &area, const PixelTest &test)
{
    int count = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (test(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

bool isYellow(QRgb c)
{
    return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) < 60;
}

bool isWhitish(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

bool isBlack(QRgb c)
{
    return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) < 16;
}

// The temperature's fill, #A0A0A4: its slight blue tint tells it from the
// plain greys of the background and of antialiased text.
bool isTemperatureFill(QRgb c)
{
    return qAbs(qRed(c) - 0xA0) <= 1 && qGreen(c) == qRed(c) && qBlue(c) - qRed(c) == 4;
}

bool isSetPoint1(QRgb c)
{
    return qAbs(qRed(c) - 0x4C) <= 2 && qAbs(qGreen(c) - 0x85) <= 2 && qAbs(qBlue(c) - 0x77) <= 2;
}

// The plot's lower half, well away from the legend in the top-left corner.
QRect lowerHalf(const QImage &image)
{
    return QRect(0, image.height() / 2, image.width(), image.height() - image.height() / 2);
}

// The legend's black box, found from its top-left corner along its padding.
QRect legendBox(const QImage &image)
{
    int right = 11, bottom = 11;
    while (right + 1 < image.width() && isBlack(image.pixel(right + 1, 11)))
        ++right;
    while (bottom + 1 < image.height() && isBlack(image.pixel(11, bottom + 1)))
        ++bottom;
    return QRect(QPoint(10, 10), QPoint(right, bottom));
}

// The number of separate bands of rows holding white-ish pixels: lines of
// text, when area is the legend.
int textLines(const QImage &image, const QRect &area)
{
    int lines = 0;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const bool lit = countPixels(image, QRect(area.left(), y, area.width(), 1), isWhitish) > 0;
        if (lit && !inLine)
            ++lines;
        inLine = lit;
    }
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(Run)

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

    void bracketDefersRangeToLastEnd_data();
    void bracketDefersRangeToLastEnd();
    void emptyTableThenFill();
    void unmatchedEndUpdateIsHarmless();

    void whatAPersonSees_data();
    void whatAPersonSees();
    void legendListsTheVisibleSeries();
    void singleSampleSpikeShows_data();
    void singleSampleSpikeShows();
    void stepDrawsAnUnbrokenEdge_data();
    void stepDrawsAnUnbrokenEdge();
    void fewPointsAreJoinedByStraightLines();
    void noSeriesDrawnDuringUpdate_data();
    void noSeriesDrawnDuringUpdate();
    void translucentAreaShowsWhatLiesBeneath_data();
    void translucentAreaShowsWhatLiesBeneath();
    void paintEventDrawsLikeRenderToImage();
    void anySizeRenders_data();
    void anySizeRenders();

    void yAxisLabelsFollowRegionalSettings_data();
    void yAxisLabelsFollowRegionalSettings();
    void scaledDisplayGetsItsPixels();
    void everyDesignSettingShows();
};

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
    QCOMPARE(chart.SeriesCount(), 5);
    ChartSeries *const expected = position < 0 ? nullptr : chart.Series(position);
    QCOMPARE(chart.GetSerieByName(name), expected);
}

void TstLogChart::bindingFindsTheFiveSeriesEmpty()
{
    LogChart chart;
    designLogChart(chart.model());
    // Leftovers from a previous log must go.
    for (qsizetype i = 0; i < chart.SeriesCount(); ++i)
        chart.Series(i)->setPoints({1.0, 2.0, 3.0});

    const LogChartSeries s = bindLogChartSeries(chart.model());
    const ChartSeries *const bound[] = {s.stato, s.temperatura, s.setpoint1, s.setpoint2, s.heater};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(bound[i], chart.Series(i));
        QCOMPARE(bound[i]->pointCount(), 0);
    }
}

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
            const bool phase1 = i < 1000;
            run.stato.push_back(statoValue);
            run.temperatura.push_back(20.0 + 50.0 * (i % 100) / 99.0);
            run.setpoint1.push_back(phase1 ? 60.0 : 0.0);
            run.setpoint2.push_back(phase1 ? 0.0 : 60.0);
            run.heater.push_back(i % 7 < 3 ? 25.0 : 0.0);
        }
        return run;
    };
    QTest::newRow("process 20..70") << process(1.0) << 0.0 << 70.0 << -10.0 << 100.0;
    QTest::newRow("hidden series huge") << process(1000.0) << 0.0 << 70.0 << -10.0 << 100.0;

    // Hidden Stato at 0 must not pull a 50..60 chart down to zero either.
    Run narrow;
    for (int i = 0; i < 500; ++i) {
        narrow.stato.push_back(0.0);
        narrow.temperatura.push_back(50.0 + (i % 11));
        narrow.setpoint1.push_back(55.0);
        narrow.setpoint2.push_back(58.0);
        narrow.heater.push_back(i % 2 ? 52.0 : 60.0);
    }
    QTest::newRow("all 50..60, not zero based") << narrow << 50.0 << 60.0 << 0.0 << 100.0;

    Run cold = narrow;
    for (auto *v : {&cold.temperatura, &cold.setpoint1, &cold.setpoint2, &cold.heater})
        for (double &y : *v)
            y -= 70.0;
    QTest::newRow("below zero") << cold << -20.0 << -10.0 << -40.0 << 0.0;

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
    QVERIFY2(c.chart.YMin() <= lowest, qPrintable(QString::number(c.chart.YMin())));
    QVERIFY2(c.chart.YMax() >= highest, qPrintable(QString::number(c.chart.YMax())));
    QVERIFY2(c.chart.YMin() > floor, qPrintable(QString::number(c.chart.YMin())));
    QVERIFY2(c.chart.YMax() < ceiling, qPrintable(QString::number(c.chart.YMax())));
}

void TstLogChart::emptyChartRangeIsZeroToOne()
{
    LoadedChart c;
    QCOMPARE(c.chart.YMin(), 0.0);
    QCOMPARE(c.chart.YMax(), 1.0);
    const QImage image = c.render();
    QCOMPARE(image.size(), ChartSize);
    QCOMPARE(countPixels(image, lowerHalf(image), isTemperatureFill), 0);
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
    c.load(processRun(3000));
    const double yMin = c.chart.YMin();
    const double yMax = c.chart.YMax();
    QVERIFY(yMax < 500.0);

    for (int i = 0; i < depth; ++i)
        c.chart.BeginUpdate();
    std::vector<double> hot(3000);
    for (size_t i = 0; i < hot.size(); ++i)
        hot[i] = 500.0 + double(i % 400);
    c.series.temperatura->setPoints(hot);
    c.chart.model().pointsChanged();
    for (int i = 0; i < depth - 1; ++i) {
        c.chart.EndUpdate();
        QVERIFY(c.chart.IsUpdating());
    }
    QCOMPARE(c.chart.YMin(), yMin);
    QCOMPARE(c.chart.YMax(), yMax);

    c.chart.EndUpdate();
    QVERIFY(!c.chart.IsUpdating());
    QVERIFY(c.chart.YMax() >= 899.0);
}

void TstLogChart::emptyTableThenFill()
{
    LoadedChart c;
    c.load(processRun(3000));
    // Opening an empty log: the window clears the series inside a bracket
    // and closes it with no points at all.
    c.chart.BeginUpdate();
    for (ChartSeries *s : {c.series.stato, c.series.temperatura, c.series.setpoint1, c.series.setpoint2,
                           c.series.heater})
        s->clearPoints();
    c.chart.EndUpdate();
    QVERIFY(!c.chart.IsUpdating());
    QCOMPARE(c.chart.YMin(), 0.0);
    QCOMPARE(c.chart.YMax(), 1.0);
    const QImage empty = c.render();
    QCOMPARE(countPixels(empty, lowerHalf(empty), isYellow), 0);

    c.load(processRun(3000));
    QVERIFY(c.chart.YMax() >= 115.0);
    const QImage image = c.render();
    QVERIFY(countPixels(image, lowerHalf(image), isYellow) > 100);
}

void TstLogChart::unmatchedEndUpdateIsHarmless()
{
    LoadedChart c;
    c.chart.EndUpdate();
    QVERIFY(!c.chart.IsUpdating());
    // A stray EndUpdate must not leave a debt that swallows the next bracket.
    c.chart.BeginUpdate();
    QVERIFY(c.chart.IsUpdating());
    c.chart.EndUpdate();
    QVERIFY(!c.chart.IsUpdating());
}

void TstLogChart::whatAPersonSees_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::addColumn<bool>("heaterWorks");

    QTest::newRow("under an hour, heater cycling") << qsizetype(3000) << true;
    QTest::newRow("under an hour, heater never on") << qsizetype(3000) << false;
    QTest::newRow("a week, heater cycling") << WeekOfSeconds << true;
    QTest::newRow("a week, heater never on") << WeekOfSeconds << false;
}

void TstLogChart::whatAPersonSees()
{
    QFETCH(qsizetype, records);
    QFETCH(bool, heaterWorks);

    LoadedChart c;
    c.load(processRun(records, heaterWorks));
    const QImage image = c.render();
    QCOMPARE(image.size(), ChartSize);

    // The legend box in the top-left corner, black on the grey background.
    QVERIFY(isBlack(image.pixel(11, 11)));
    QVERIFY(!isBlack(image.pixel(5, 5)));

    const QRect lower = lowerHalf(image);
    const int yellow = countPixels(image, lower, isYellow);
    if (heaterWorks)
        QVERIFY2(yellow > 200, qPrintable(QString::number(yellow)));
    else
        QCOMPARE(yellow, 0);
    // The temperature: a grey area under a white outline.
    QVERIFY(countPixels(image, lower, isTemperatureFill) > 5000);
    // Away from the white legend text and the axis labels on the left.
    const QRect plotMiddle(image.width() / 4, legendBox(image).bottom() + 1, image.width() / 2, image.height());
    QVERIFY(countPixels(image, plotMiddle, isWhitish) > 200);
}

void TstLogChart::legendListsTheVisibleSeries()
{
    LoadedChart c;
    c.load(processRun(3000));
    const QImage image = c.render();
    const QRect box = legendBox(image);
    QVERIFY2(box.width() > 60 && box.height() > 40, qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
    QVERIFY(box.right() < image.width() / 2 && box.bottom() < image.height() / 2);
    // Four entries: the hidden Stato series is not listed.
    QCOMPARE(textLines(image, box.adjusted(1, 1, -1, -1)), 4);
}

void TstLogChart::singleSampleSpikeShows_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("spike");

    QTest::newRow("a week, up") << WeekOfSeconds << 30.0 << 90.0;
    QTest::newRow("a week, down") << WeekOfSeconds << 80.0 << 10.0;
    QTest::newRow("few points, up") << qsizetype(301) << 30.0 << 90.0;
}

void TstLogChart::singleSampleSpikeShows()
{
    QFETCH(qsizetype, records);
    QFETCH(double, level);
    QFETCH(double, spike);

    Run run = flatRun(records, level);
    run.temperatura[size_t(records / 2)] = spike;
    LoadedChart c;
    c.load(run);
    const QImage image = c.render();

    // Where the spike's value lies, to within the plot's margins.
    const double fraction = (c.chart.YMax() - spike) / (c.chart.YMax() - c.chart.YMin());
    const int expectedY = int(fraction * image.height());
    const int tolerance = image.height() / 12;
    const QRect nearSpikeValue(0, expectedY - tolerance, 0, 2 * tolerance);

    const QRect atSpike = nearSpikeValue.adjusted(image.width() / 2 - 30, 0, image.width() / 2 + 30, 0);
    const QRect elsewhere = nearSpikeValue.adjusted(image.width() * 3 / 4 - 30, 0, image.width() * 3 / 4 + 30, 0);
    QVERIFY(countPixels(image, atSpike, isWhitish) > 0);
    QCOMPARE(countPixels(image, elsewhere, isWhitish), 0);
}

void TstLogChart::stepDrawsAnUnbrokenEdge_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::newRow("fewer points than pixels") << qsizetype(300);
    QTest::newRow("two points a pixel") << qsizetype(1500);
    QTest::newRow("a week") << WeekOfSeconds;
}

void TstLogChart::stepDrawsAnUnbrokenEdge()
{
    QFETCH(qsizetype, records);

    // A set point jumping from 20 to 100 between two samples. Wherever the
    // jump falls relative to the pixel columns, the line climbs without a
    // gap, as a line through every point would.
    for (qsizetype at = records / 2; at < records / 2 + 24; ++at) {
        Run run = flatRun(records, 0.0);
        for (qsizetype i = 0; i < records; ++i)
            run.setpoint1[size_t(i)] = i < at ? 20.0 : 100.0;
        LoadedChart c;
        c.load(run);
        const QImage image = c.render();

        const auto levelRows = [&image](int x) {
            QList<int> rows;
            for (int y = 0; y < image.height(); ++y)
                if (isSetPoint1(image.pixel(x, y)))
                    rows << y;
            return rows;
        };
        const QList<int> low = levelRows(image.width() / 4);
        const QList<int> high = levelRows(image.width() * 3 / 4);
        QVERIFY(!low.isEmpty() && !high.isEmpty());
        QVERIFY(high.last() < low.first());

        const int stepX = int(double(at) / double(records) * image.width());
        for (int y = high.last() + 1; y < low.first(); ++y) {
            const QRect row(stepX - 30, y, 61, 1);
            QVERIFY2(countPixels(image, row, isSetPoint1) > 0,
                     qPrintable(QStringLiteral("step at %1: gap at row %2").arg(at).arg(y)));
        }
    }
}

void TstLogChart::fewPointsAreJoinedByStraightLines()
{
    // Three samples, 0, 100, 0: a triangle spanning the whole plot.
    Run run = flatRun(3, 0.0);
    run.temperatura = {0.0, 100.0, 0.0};
    LoadedChart c;
    c.load(run);
    QCOMPARE(c.chart.YMin(), 0.0);
    QCOMPARE(c.chart.YMax(), 100.0);
    const QImage image = c.render();

    // A quarter of the way along, the rising side is at about half height:
    // white outline there, grey fill below it, bare background above.
    const int x = image.width() / 4;
    QList<int> outline;
    for (int y = 0; y < image.height(); ++y)
        if (isWhitish(image.pixel(x, y)))
            outline << y;
    QVERIFY(!outline.isEmpty());
    QVERIFY(outline.last() - outline.first() < 12);
    QVERIFY2(qAbs(outline.first() - image.height() / 2) < image.height() / 10,
             qPrintable(QString::number(outline.first())));
    QVERIFY(isTemperatureFill(image.pixel(x, outline.last() + 20)));
    QVERIFY(!isTemperatureFill(image.pixel(x, outline.first() - 20)));
}

void TstLogChart::noSeriesDrawnDuringUpdate_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::newRow("under an hour") << qsizetype(3000);
    QTest::newRow("a week") << WeekOfSeconds;
}

void TstLogChart::noSeriesDrawnDuringUpdate()
{
    QFETCH(qsizetype, records);

    LoadedChart c;
    c.load(processRun(records));
    c.chart.BeginUpdate();
    const QImage during = c.render();
    // The window may move the points away mid-update; that must not matter.
    c.series.temperatura->clearPoints();
    c.series.heater->setPoints({25.0});
    const QImage afterClearing = c.render();
    for (const QImage &image : {during, afterClearing}) {
        QCOMPARE(countPixels(image, lowerHalf(image), isYellow), 0);
        QCOMPARE(countPixels(image, lowerHalf(image), isTemperatureFill), 0);
        QVERIFY(isBlack(image.pixel(11, 11)));  // the legend still shows
    }

    setPoints(c.series, processRun(records));
    c.chart.EndUpdate();
    const QImage after = c.render();
    QVERIFY(countPixels(after, lowerHalf(after), isYellow) > 200);
}

void TstLogChart::translucentAreaShowsWhatLiesBeneath_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::newRow("under an hour") << qsizetype(3000);
    QTest::newRow("a week") << WeekOfSeconds;
}

void TstLogChart::translucentAreaShowsWhatLiesBeneath()
{
    QFETCH(qsizetype, records);

    // Stato is hidden in the window, but it is the design's one translucent
    // area (green, 85 %): shown, it must tint the grey background, not
    // cover it.
    LoadedChart c;
    c.series.stato->ChartType = ChartSeries::Kind::Area;
    c.series.stato->Visible = true;
    Run run = flatRun(records, 10.0);
    run.stato.assign(size_t(records), 80.0);
    c.load(run);
    const QImage image = c.render();

    const QRect band(image.width() / 4, image.height() / 3, image.width() / 2, image.height() / 3);
    const auto tinted = [](QRgb px) { return qGreen(px) > qRed(px) + 20 && qGreen(px) > qBlue(px) + 80; };
    const auto solid = [](QRgb px) { return QColor(px) == QColor(0x9A, 0xCD, 0x32); };
    QVERIFY(countPixels(image, band, tinted) > band.width() * band.height() * 9 / 10);
    QCOMPARE(countPixels(image, band, solid), 0);
    // Its pixels follow the background's gradient through the tint.
    QVERIFY(image.pixel(band.center().x(), band.top()) != image.pixel(band.center().x(), band.bottom()));
}

void TstLogChart::paintEventDrawsLikeRenderToImage()
{
    LoadedChart c;
    c.load(processRun(WeekOfSeconds));
    c.chart.resize(640, 360);
    // grab() paints through paintEvent, also for a widget never shown.
    const QImage grabbed = c.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = c.chart.RenderToImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(rendered.size(), QSize(640, 360));
    QCOMPARE(grabbed, rendered);
}

void TstLogChart::anySizeRenders_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qsizetype>("records");

    for (qsizetype records : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3000), WeekOfSeconds}) {
        const QByteArray n = QByteArray::number(records);
        QTest::newRow(n + " records, 1x1") << QSize(1, 1) << records;
        QTest::newRow(n + " records, 5x5") << QSize(5, 5) << records;
        QTest::newRow(n + " records, 30x800") << QSize(30, 800) << records;
        QTest::newRow(n + " records, 800x30") << QSize(800, 30) << records;
        QTest::newRow(n + " records, 60x60") << QSize(60, 60) << records;
    }
    QTest::newRow("0x0") << QSize(0, 0) << qsizetype(3000);
    QTest::newRow("0 wide") << QSize(0, 400) << qsizetype(3000);
    QTest::newRow("invalid") << QSize(-1, -1) << qsizetype(3000);
}

void TstLogChart::anySizeRenders()
{
    QFETCH(QSize, size);
    QFETCH(qsizetype, records);

    LoadedChart c;
    c.load(processRun(records));
    const QImage image = c.render(size);
    if (size.isEmpty())
        QVERIFY(image.isNull() || image.size() == QSize(1, 1));
    else
        QCOMPARE(image.size(), size);

    // The widget itself squeezed as far as a layout may take it.
    c.chart.resize(size.expandedTo(QSize(0, 0)));
    QCOMPARE(c.chart.minimumSize(), QSize(0, 0));
    const QPixmap grabbed = c.chart.grab();
    Q_UNUSED(grabbed);
}

void TstLogChart::yAxisLabelsFollowRegionalSettings_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("labels");  // bottom to top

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

    Run run = flatRun(2, low);
    run.temperatura = {low, high};
    run.setpoint1.assign(2, low);
    run.setpoint2.assign(2, low);
    run.heater.assign(2, low);
    LoadedChart c;
    c.load(run);

    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const QStringList shown = c.chart.YAxisLabels();
    QLocale::setDefault(saved);
    QCOMPARE(shown, labels);
}

void TstLogChart::scaledDisplayGetsItsPixels()
{
    LoadedChart c;
    c.load(processRun(3000));
    const QSize size(640, 400);
    const QImage plain = c.chart.model().renderToImage(size, 1.0);
    const QImage scaled = c.chart.model().renderToImage(size, 1.5);
    QCOMPARE(plain.size(), size);
    QCOMPARE(scaled.size(), QSize(960, 600));

    // The same colours at the same places, a spot every 16 logical pixels.
    // Edges fall on other pixels at another scale: a spot counts when its
    // 3x3 neighbourhood is one colour in the plain image.
    int compared = 0, same = 0;
    for (int y = 1; y < size.height() - 1; y += 16) {
        for (int x = 1; x < size.width() - 1; x += 16) {
            const QRgb colour = plain.pixel(x, y);
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                    uniform = plain.pixel(x + dx, y + dy) == colour;
            if (!uniform)
                continue;
            ++compared;
            const QRgb there = scaled.pixel(int((x + 0.5) * 1.5), int((y + 0.5) * 1.5));
            if (qAbs(qRed(there) - qRed(colour)) <= 2 && qAbs(qGreen(there) - qGreen(colour)) <= 2
                && qAbs(qBlue(there) - qBlue(colour)) <= 2)
                ++same;
        }
    }
    QVERIFY2(compared > 500, qPrintable(QString::number(compared)));
    QVERIFY2(same >= compared * 97 / 100, qPrintable(QStringLiteral("%1 of %2").arg(same).arg(compared)));
}

namespace {

// The runs of one colour down a column: {first row, length}.
QList<QPair<int, int>> runsOf(const QImage &image, int x, QRgb colour)
{
    QList<QPair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
            continue;
        if (!runs.isEmpty() && runs.last().first + runs.last().second == y)
            ++runs.last().second;
        else
            runs.append({y, 1});
    }
    return runs;
}

bool isNeutral(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

} // namespace

void TstLogChart::everyDesignSettingShows()
{
    // A fixed run: temperature 30 throughout (one last sample at 54, so the
    // axis runs to 60), phase 1 at 40 for the first half, phase 2 at 35 for
    // the second, the heater on for samples 100 to 149, running throughout.
    constexpr int N = 400;
    Run run = flatRun(N, 30.0);
    run.temperatura[N - 1] = 54.0;
    run.stato.assign(N, 10.0);
    for (int i = 0; i < N; ++i) {
        run.setpoint1[i] = i < N / 2 ? 40.0 : 0.0;
        run.setpoint2[i] = i < N / 2 ? 0.0 : 35.0;
        run.heater[i] = i >= 100 && i < 150 ? 25.0 : 0.0;
    }
    LoadedChart c;
    c.load(run);
    const QImage image = c.render(QSize(800, 500));
    const int w = image.width(), h = image.height();
    const QRgb border = qRgb(0x80, 0x80, 0x80);

    // Border: grey all round.
    for (const QPoint &p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)})
        QCOMPARE(image.pixel(p) & 0xFFFFFF, border & 0xFFFFFF);

    // Background: grey at the top fading to black at the bottom, seen in the
    // margins outside the plot.
    const QRgb top = image.pixel(w / 2, 2), bottom = image.pixel(w / 2, h - 2);
    QVERIFY(isNeutral(top) && isNeutral(bottom));
    QVERIFY2(qRed(top) >= 0x78, qPrintable(QString::number(qRed(top), 16)));
    QVERIFY2(qRed(bottom) <= 0x08, qPrintable(QString::number(qRed(bottom), 16)));

    // The Y axis bands, left and right: black at the top to grey at the
    // bottom, the other way round from the background, with a grey border.
    for (const int x : {5, w - 8}) {
        const QRgb high = image.pixel(x, h * 15 / 100), low = image.pixel(x, h * 85 / 100);
        QVERIFY2(isNeutral(high) && isNeutral(low) && qRed(high) + 40 < qRed(low),
                 qPrintable(QStringLiteral("x %1: %2 above %3").arg(x).arg(qRed(high)).arg(qRed(low))));
    }
    QCOMPARE(image.pixel(4, h / 2) & 0xFFFFFF, border & 0xFFFFFF);
    QCOMPARE(image.pixel(w - 12, h / 2) & 0xFFFFFF, border & 0xFFFFFF);

    // The axis values: white, on the left, below the legend; none under the
    // plot (the chart shows no X values).
    const QRect legend = legendBox(image);
    const QStringList labels = c.chart.YAxisLabels();
    QCOMPARE(labels.size(), 7);
    QCOMPARE(labels.first(), QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("00"));
    // The plot starts where the phase-1 line starts.
    int plotLeft = 0;
    const int sp1Row = runsOf(image, w / 8, qRgb(0x4C, 0x85, 0x77)).value(0).first;
    while (plotLeft < w && !isSetPoint1(image.pixel(plotLeft, sp1Row)))
        ++plotLeft;
    QVERIFY(plotLeft > 20 && plotLeft < w / 8);
    const QRect leftBand(5, legend.bottom() + 2, plotLeft - 6, h - legend.bottom() - 4);
    QVERIFY(countPixels(image, leftBand, isWhitish) > 20);
    QCOMPARE(countPixels(image, QRect(plotLeft, h - 12, w - plotLeft, 12), isWhitish), 0);

    // Phase 1 column: the set point 40 above the temperature 30, each its own
    // width: 3 pixels of #4C8577, 2 of white outline, the grey fill below.
    const int phase1 = w / 8;
    const auto sp1 = runsOf(image, phase1, qRgb(0x4C, 0x85, 0x77));
    const auto outline1 = runsOf(image, phase1, qRgb(0xFF, 0xFF, 0xFF));
    QCOMPARE(sp1.size(), 1);
    QCOMPARE(sp1[0].second, 3);
    QCOMPARE(outline1.size(), 1);
    QCOMPARE(outline1[0].second, 2);
    QVERIFY(sp1[0].first < outline1[0].first);
    QVERIFY(isTemperatureFill(image.pixel(phase1, outline1[0].first + 10)));

    // Phase 2 column: the set point 35, 3 pixels of #345B50, above the
    // outline; the phase-1 line lies at 0 there, below it.
    const int phase2 = w * 3 / 4;
    const auto sp2 = runsOf(image, phase2, qRgb(0x34, 0x5B, 0x50));
    const auto outline2 = runsOf(image, phase2, qRgb(0xFF, 0xFF, 0xFF));
    QCOMPARE(sp2.size(), 1);
    QCOMPARE(sp2[0].second, 3);
    QVERIFY(!outline2.isEmpty() && sp2[0].first < outline2[0].first);
    QVERIFY(runsOf(image, phase2, qRgb(0x4C, 0x85, 0x77)).value(0, {0, 0}).first > outline2[0].first);

    // Heater column: a yellow band from the baseline up to 25, with no
    // outline: the temperature's fill lies right above it.
    const int heating = w * 33 / 100;
    const auto yellow = runsOf(image, heating, qRgb(0xFF, 0xFF, 0x00));
    QCOMPARE(yellow.size(), 1);
    QVERIFY(yellow[0].second > 50);
    QVERIFY(isTemperatureFill(image.pixel(heating, yellow[0].first - 1)));
    QVERIFY(runsOf(image, phase1, qRgb(0xFF, 0xFF, 0x00)).isEmpty());

    // Grid lines cross the bare background in both directions.
    const int above = sp2[0].first - 20;  // background, between the set point and the top
    int horizontal = 0;
    for (int y = legend.bottom() + 1; y < sp2[0].first - 2; ++y)
        if (image.pixel(phase2, y) != image.pixel(phase2, y - 1) && image.pixel(phase2, y) != image.pixel(phase2, y + 1))
            ++horizontal;
    QVERIFY2(horizontal >= 1, "no horizontal grid line above the set point");
    int vertical = 0;
    for (int x = w / 2; x < w - 20; ++x)
        if (image.pixel(x, above) != image.pixel(x - 1, above) && image.pixel(x, above) != image.pixel(x + 1, above))
            ++vertical;
    QVERIFY2(vertical >= 1, "no vertical grid line in the upper plot");

    // The hidden run state leaves no trace of its colours.
    QCOMPARE(countPixels(image, image.rect(), [](QRgb px) {
                 return (px & 0xFFFFFF) == 0x006400 || (px & 0xFFFFFF) == 0x9ACD32;
             }), 0);

    // The legend: black box at 10,10, its four swatches in the order of the
    // series: temperature, set point 1, set point 2, heater.
    QVERIFY(isBlack(image.pixel(10, 10)) && !isBlack(image.pixel(9, 9)));
    const int swatch = legend.left() + 6 + 8;
    const int rowTemperature = runsOf(image, swatch, qRgb(0xA0, 0xA0, 0xA4)).value(0, {-1, 0}).first;
    const int rowSetPoint1 = runsOf(image, swatch, qRgb(0x4C, 0x85, 0x77)).value(0, {-1, 0}).first;
    const int rowSetPoint2 = runsOf(image, swatch, qRgb(0x34, 0x5B, 0x50)).value(0, {-1, 0}).first;
    const int rowHeater = runsOf(image, swatch, qRgb(0xFF, 0xFF, 0x00)).value(0, {-1, 0}).first;
    QVERIFY2(legend.top() < rowTemperature && rowTemperature < rowSetPoint1 && rowSetPoint1 < rowSetPoint2
                 && rowSetPoint2 < rowHeater && rowHeater < legend.bottom(),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(rowTemperature).arg(rowSetPoint1).arg(rowSetPoint2).arg(rowHeater)));
}

QTEST_MAIN(TstLogChart)
#include "tst_logchart.moc"

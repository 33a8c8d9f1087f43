// What a person sees in the log chart's renders, checked by colours and
// shapes rather than against stored images: the series, the legend, spikes
// and steps, the update bracket, translucency, and any size.

#include "ChartRuns.h"

#include <QPixmap>
#include <QtTest>

namespace {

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

class TstChartPixels : public QObject
{
    Q_OBJECT

private slots:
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
};

void TstChartPixels::whatAPersonSees_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::addColumn<bool>("heaterWorks");

    QTest::newRow("under an hour, heater cycling") << qsizetype(3000) << true;
    QTest::newRow("under an hour, heater never on") << qsizetype(3000) << false;
    QTest::newRow("a week, heater cycling") << WeekOfSeconds << true;
    QTest::newRow("a week, heater never on") << WeekOfSeconds << false;
}

void TstChartPixels::whatAPersonSees()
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

void TstChartPixels::legendListsTheVisibleSeries()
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

void TstChartPixels::singleSampleSpikeShows_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("spike");

    QTest::newRow("a week, up") << WeekOfSeconds << 30.0 << 90.0;
    QTest::newRow("a week, down") << WeekOfSeconds << 80.0 << 10.0;
    QTest::newRow("few points, up") << qsizetype(301) << 30.0 << 90.0;
}

void TstChartPixels::singleSampleSpikeShows()
{
    QFETCH(qsizetype, records);
    QFETCH(double, level);
    QFETCH(double, spike);

    Run run = flatRun(records, level);
    run.temperature[size_t(records / 2)] = spike;
    LoadedChart c;
    c.load(run);
    const QImage image = c.render();

    // Where the spike's value lies, to within the plot's margins.
    const double fraction = (c.chart.model().yMax() - spike) / (c.chart.model().yMax() - c.chart.model().yMin());
    const int expectedY = int(fraction * image.height());
    const int tolerance = image.height() / 12;
    const QRect nearSpikeValue(0, expectedY - tolerance, 0, 2 * tolerance);

    const QRect atSpike = nearSpikeValue.adjusted(image.width() / 2 - 30, 0, image.width() / 2 + 30, 0);
    const QRect elsewhere = nearSpikeValue.adjusted(image.width() * 3 / 4 - 30, 0, image.width() * 3 / 4 + 30, 0);
    QVERIFY(countPixels(image, atSpike, isWhitish) > 0);
    QCOMPARE(countPixels(image, elsewhere, isWhitish), 0);
}

void TstChartPixels::stepDrawsAnUnbrokenEdge_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::newRow("fewer points than pixels") << qsizetype(300);
    QTest::newRow("two points a pixel") << qsizetype(1500);
    QTest::newRow("a week") << WeekOfSeconds;
}

void TstChartPixels::stepDrawsAnUnbrokenEdge()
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

void TstChartPixels::fewPointsAreJoinedByStraightLines()
{
    // Three samples, 0, 100, 0: a triangle spanning the whole plot.
    Run run = flatRun(3, 0.0);
    run.temperature = {0.0, 100.0, 0.0};
    LoadedChart c;
    c.load(run);
    QCOMPARE(c.chart.model().yMin(), 0.0);
    QCOMPARE(c.chart.model().yMax(), 100.0);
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

void TstChartPixels::noSeriesDrawnDuringUpdate_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::newRow("under an hour") << qsizetype(3000);
    QTest::newRow("a week") << WeekOfSeconds;
}

void TstChartPixels::noSeriesDrawnDuringUpdate()
{
    QFETCH(qsizetype, records);

    LoadedChart c;
    c.load(processRun(records));
    c.chart.model().beginUpdate();
    const QImage during = c.render();
    // The window may move the points away mid-update; that must not matter.
    c.series[LogSeries::Temperature]->clearPoints();
    c.series[LogSeries::Heater]->setPoints({25.0});
    const QImage afterClearing = c.render();
    for (const QImage &image : {during, afterClearing}) {
        QCOMPARE(countPixels(image, lowerHalf(image), isYellow), 0);
        QCOMPARE(countPixels(image, lowerHalf(image), isTemperatureFill), 0);
        QVERIFY(isBlack(image.pixel(11, 11)));  // the legend still shows
    }

    setPoints(c.series, processRun(records));
    c.chart.model().endUpdate();
    const QImage after = c.render();
    QVERIFY(countPixels(after, lowerHalf(after), isYellow) > 200);
}

void TstChartPixels::translucentAreaShowsWhatLiesBeneath_data()
{
    QTest::addColumn<qsizetype>("records");
    QTest::newRow("under an hour") << qsizetype(3000);
    QTest::newRow("a week") << WeekOfSeconds;
}

void TstChartPixels::translucentAreaShowsWhatLiesBeneath()
{
    QFETCH(qsizetype, records);

    // Stato is hidden in the window, but it is the design's one translucent
    // area (green, 85 %): shown, it must tint the grey background, not
    // cover it.
    LoadedChart c;
    c.series[LogSeries::Running]->chartType = ChartSeries::Kind::Area;
    c.series[LogSeries::Running]->visible = true;
    Run run = flatRun(records, 10.0);
    run.running.assign(size_t(records), 80.0);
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

void TstChartPixels::paintEventDrawsLikeRenderToImage()
{
    LoadedChart c;
    c.load(processRun(WeekOfSeconds));
    c.chart.resize(640, 360);
    // grab() paints through paintEvent, also for a widget never shown.
    const QImage grabbed = c.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = c.chart.renderToImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(rendered.size(), QSize(640, 360));
    QCOMPARE(grabbed, rendered);
}

void TstChartPixels::anySizeRenders_data()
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

void TstChartPixels::anySizeRenders()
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

QTEST_MAIN(TstChartPixels)
#include "tst_chartpixels.moc"

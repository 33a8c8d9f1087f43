// Every setting of the log chart's design as it shows in a render, and the
// same chart on a display scaled to 150 %.

#include "ChartRuns.h"

#include <QtTest>

class TstChartDesign : public QObject
{
    Q_OBJECT

private slots:
    void scaledDisplayGetsItsPixels();
    void everyDesignSettingShows();
};

void TstChartDesign::scaledDisplayGetsItsPixels()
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

void TstChartDesign::everyDesignSettingShows()
{
    // A fixed run: temperature 30 throughout (one last sample at 54, so the
    // axis runs to 60), phase 1 at 40 for the first half, phase 2 at 35 for
    // the second, the heater on for samples 100 to 149, running throughout.
    constexpr int N = 400;
    Run run = flatRun(N, 30.0);
    run.temperature[N - 1] = 54.0;
    run.running.assign(N, 10.0);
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
    const QStringList labels = c.chart.model().yAxisLabels();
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
    QVERIFY(isBlack(image.pixel(10, 10)) && !isBlack(image.pixel(5, 5)));
    const int swatch = legend.left() + 6 + 8;
    const int rowTemperature = runsOf(image, swatch, qRgb(0xA0, 0xA0, 0xA4)).value(0, {-1, 0}).first;
    const int rowSetPoint1 = runsOf(image, swatch, qRgb(0x4C, 0x85, 0x77)).value(0, {-1, 0}).first;
    const int rowSetPoint2 = runsOf(image, swatch, qRgb(0x34, 0x5B, 0x50)).value(0, {-1, 0}).first;
    const int rowHeater = runsOf(image, swatch, qRgb(0xFF, 0xFF, 0x00)).value(0, {-1, 0}).first;
    QVERIFY2(legend.top() < rowTemperature && rowTemperature < rowSetPoint1 && rowSetPoint1 < rowSetPoint2
                 && rowSetPoint2 < rowHeater && rowHeater < legend.bottom(),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(rowTemperature).arg(rowSetPoint1).arg(rowSetPoint2).arg(rowHeater)));
}

QTEST_MAIN(TstChartDesign)
#include "tst_chartdesign.moc"

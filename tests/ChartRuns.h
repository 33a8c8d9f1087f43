#pragma once

// The runs that the chart tests load, the chart loaded the way the window
// loads a log, and the pixel checks that both chart suites use.

#include "SimulatedRun.h"

#include "chart/LogChartDesign.h"
#include "ui/LogChart.h"

#include <QImage>
#include <QMetaType>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

inline constexpr qsizetype WeekOfSeconds = 604'800;
inline const QSize ChartSize(800, 500);

// A thermostat-regulated vessel sampled once a second, shaped like the
// machine's logs: a few minutes stopped at room temperature, phase 1 at 115,
// phase 2 at 85, stopped again at the end. The heater band is 25 high while
// the element is on; with heaterWorks false it never switches on (and the
// vessel just sits at room temperature).
inline Run processRun(qsizetype n, bool heaterWorks = true)
{
    Run run;
    Vessel vessel;
    for (qsizetype i = 0; i < n; ++i) {
        const double at = double(i) / double(n);
        const bool running = at >= 0.02 && at < 0.95;
        const bool phase1 = running && at < 0.5;
        const double sp = !running ? 0.0 : phase1 ? 115.0 : 85.0;
        vessel.step(running, sp, heaterWorks);
        vessel.record(run, running, phase1, sp);
    }
    return run;
}

// Every series constant except the temperature; used to place a single
// sample precisely.
inline Run flatRun(qsizetype n, double temperature)
{
    Run run;
    run.running.assign(size_t(n), 1.0);
    run.temperature.assign(size_t(n), temperature);
    run.setpoint1.assign(size_t(n), 0.0);
    run.setpoint2.assign(size_t(n), 0.0);
    run.heater.assign(size_t(n), 0.0);
    return run;
}

// The chart of the main window, loaded the way the window loads a log.
struct LoadedChart
{
    LogChart chart;
    LogChartSeries series;

    LoadedChart()
    {
        series = designLogChart(chart.model());
        prepareLogChart(chart.model(), series);
    }

    void load(const Run &run)
    {
        chart.model().beginUpdate();
        setPoints(series, run);
        chart.model().endUpdate();
    }

    QImage render(QSize size = ChartSize) const { return chart.model().renderToImage(size); }
};

using PixelTest = std::function<bool(QRgb)>;

inline int countPixels(const QImage &image, const QRect &area, const PixelTest &test)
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

inline bool isYellow(QRgb c)
{
    return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) < 60;
}

// The temperature's fill, #A0A0A4: its slight blue tint tells it from the
// plain greys of the background and of antialiased text.
inline bool isTemperatureFill(QRgb c)
{
    return qAbs(qRed(c) - 0xA0) <= 1 && qGreen(c) == qRed(c) && qBlue(c) - qRed(c) == 4;
}

// The plot's lower half, well away from the legend in the top-left corner.
inline QRect lowerHalf(const QImage &image)
{
    return QRect(0, image.height() / 2, image.width(), image.height() - image.height() / 2);
}

inline bool isWhitish(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

inline bool isBlack(QRgb c)
{
    return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) < 16;
}

inline bool isSetPoint1(QRgb c)
{
    return qAbs(qRed(c) - 0x4C) <= 2 && qAbs(qGreen(c) - 0x85) <= 2 && qAbs(qBlue(c) - 0x77) <= 2;
}

// The legend's black box, found from its top-left corner along its padding.
inline QRect legendBox(const QImage &image)
{
    int right = 11, bottom = 11;
    while (right + 1 < image.width() && isBlack(image.pixel(right + 1, 11)))
        ++right;
    while (bottom + 1 < image.height() && isBlack(image.pixel(11, bottom + 1)))
        ++bottom;
    return QRect(QPoint(10, 10), QPoint(right, bottom));
}

Q_DECLARE_METATYPE(Run)

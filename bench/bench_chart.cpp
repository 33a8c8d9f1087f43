// Chart redraw figures: a cached redraw and the first render after endUpdate
// (which pays for the per-column reduction) at a full-screen size, for a day
// and a week of one-second records.
//
//     QT_QPA_PLATFORM=offscreen ./bench/bench_chart

#include "BenchUtil.h"
#include "SimulatedRun.h"

#include "chart/Chart.h"
#include "chart/LogChartDesign.h"

#include <QGuiApplication>

#include <cstdio>
#include <vector>

namespace {

// A thermostat-regulated vessel, one sample a second: repeated phase 1
// (115 degrees) / phase 2 (85 degrees) batches with the usual hysteresis
// ripple, so every pixel column holds a real spread of values.
Run makeRun(qsizetype n)
{
    Run run;
    for (auto *v : {&run.running, &run.temperature, &run.setpoint1, &run.setpoint2, &run.heater})
        v->reserve(size_t(n));
    Vessel vessel;
    const qsizetype batch = 4 * 3600;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype t = i % batch;
        const bool running = i >= 300 && t < batch - 600;
        const bool phase1 = running && t < batch / 2;
        const double sp = !running ? 0.0 : phase1 ? 115.0 : 85.0;
        vessel.step(running, sp);
        vessel.record(run, running, phase1, sp);
    }
    return run;
}

void fill(Chart &chart, const LogChartSeries &s, const Run &run)
{
    chart.beginUpdate();
    prepareLogChart(chart, s);
    setPoints(s, run);
    chart.endUpdate();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QSize size(1400, 800);
    const int runs = 10;

    Chart chart;
    const LogChartSeries series = designLogChart(chart);
    // The first text render loads the font; keep that out of the figures.
    chart.renderToImage(size);

    for (qsizetype records : {qsizetype(1'000), qsizetype(86'400), qsizetype(604'800)}) {
        const Run run = makeRun(records);

        const double fillMs = bench::timeMs([&] { fill(chart, series, run); });
        chart.renderToImage(size);
        // An empty bracket counts as a reload: the ranges are recomputed and
        // every series' reduction is rebuilt by the render that follows.
        const double firstMedian = medianMs(runs, [&] {
            chart.beginUpdate();
            chart.endUpdate();
            chart.renderToImage(size);
        });
        const double redraw = medianMs(runs, [&] { chart.renderToImage(size); });

        std::printf("chart fill (bind + 5 x setPoints + endUpdate), %lld records: %.1f ms\n",
                    static_cast<long long>(records), fillMs);
        std::printf("chart first render after endUpdate 1400x800, %lld records: median %.1f ms\n",
                    static_cast<long long>(records), firstMedian);
        std::printf("chart redraw 1400x800, %lld records: median %.1f ms\n", static_cast<long long>(records),
                    redraw);
    }
    std::printf("peak RSS: %.1f MiB\n", peakRssKb() / 1024.0);
    return 0;
}

// Chart redraw figures: a cached redraw and the first render after endUpdate
// (which pays for the per-column reduction) at a full-screen size, for a day
// and a week of one-second records.
//
//     QT_QPA_PLATFORM=offscreen ./bench/bench_chart

#include "BenchUtil.h"

#include "chart/Chart.h"
#include "chart/LogChartDesign.h"

#include <QGuiApplication>

#include <cstdio>
#include <vector>

namespace {

struct Run
{
    std::vector<double> running, temperature, setpoint1, setpoint2, heater;
};

// A thermostat-regulated vessel, one sample a second: repeated phase 1
// (115 degrees) / phase 2 (85 degrees) batches with the usual hysteresis
// ripple, so every pixel column holds a real spread of values.
Run makeRun(qsizetype n)
{
    Run run;
    for (auto *v : {&run.running, &run.temperature, &run.setpoint1, &run.setpoint2, &run.heater})
        v->reserve(size_t(n));
    double temp = 20.0, element = 0.0;
    bool on = false;
    const qsizetype batch = 4 * 3600;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype t = i % batch;
        const bool running = i >= 300 && t < batch - 600;
        const bool phase1 = running && t < batch / 2;
        const double sp = !running ? 0.0 : phase1 ? 115.0 : 85.0;
        if (!running || temp > sp + 0.5)
            on = false;
        else if (temp < sp - 0.6)
            on = true;
        element += ((on ? 100.0 : 0.0) - element) * 0.06;
        temp += 0.0025 * element - 0.0013 * (temp - 20.0);
        run.running.push_back(running ? 1.0 : 0.0);
        run.temperature.push_back(temp);
        run.setpoint1.push_back(phase1 ? sp : 0.0);
        run.setpoint2.push_back(running && !phase1 ? sp : 0.0);
        run.heater.push_back(on ? 25.0 : 0.0);
    }
    return run;
}

void fill(Chart &chart, const LogChartSeries &s, const Run &run)
{
    chart.beginUpdate();
    prepareLogChart(chart, s);
    s[LogSeries::Running]->setPoints(run.running);
    s[LogSeries::Temperature]->setPoints(run.temperature);
    s[LogSeries::SetPoint1]->setPoints(run.setpoint1);
    s[LogSeries::SetPoint2]->setPoints(run.setpoint2);
    s[LogSeries::Heater]->setPoints(run.heater);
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

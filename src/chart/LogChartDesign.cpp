/*
 * Sets up the log chart's look and its five series, points them at views over a log table, and
 * gives them a loaded log's ranges. drawLogChart shows the order the calls need. designLogChart
 * first makes the series and colours for the medium. prepareLogChart then sets the ranges and
 * clears the points. Last, the values are set between beginUpdate and endUpdate, so the chart
 * recomputes its ranges once, at the end. LogChartSeries keeps the pointers that chart.addSeries
 * returned, indexed by LogSeries.
 */
#include "chart/LogChartDesign.h"

#include "chart/Chart.h"

#include <QCoreApplication>

namespace {

// Settings shared by every series. A hidden series is also kept out of the legend, and the ranges
// set here are replaced by prepareLogChart for a loaded log.
ChartSeries *addSeries(Chart &chart, LogSeries which, ChartSeries::Kind kind, bool visible)
{
    ChartSeries *series = chart.addSeries();
    series->legendText = logSeriesLegend(which);
    series->chartType = kind;
    series->visible = visible;
    series->showInLegend = visible;
    series->autoXRange = ChartAutoXRange::Disabled;
    series->autoYRange = ChartAutoYRange::CommonZeroBased;
    series->maxX = 10.0;
    return series;
}

} // namespace

LogChartSeries designLogChart(Chart &chart, ChartMedium medium)
{
    // These are the screen colours; the Paper branch below overwrites them.
    chart.fillTop = QColor(0x80, 0x80, 0x80);
    chart.fillBottom = QColor(0x00, 0x00, 0x00);
    chart.strokeColor = QColor(0x80, 0x80, 0x80);

    // Running is the only series created hidden, so it never appears in the screen legend.
    ChartSeries *running = addSeries(chart, LogSeries::Running, ChartSeries::Kind::Line, false);
    running->fillColor = QColor(0x9A, 0xCD, 0x32);
    running->strokeColor = QColor(0x00, 0x64, 0x00);
    running->strokeWidth = 1;

    ChartSeries *temperature = addSeries(chart, LogSeries::Temperature, ChartSeries::Kind::Area, true);
    temperature->fillColor = QColor(0xA0, 0xA0, 0xA4);
    temperature->strokeColor = QColor(0xFF, 0xFF, 0xFF);
    temperature->strokeWidth = 2;
    // Temperature is the only series with showYValues and grids, so the left axis labels and the
    // grid lines follow it, with two decimals.
    temperature->showYValues = true;
    temperature->yValuesDecimals = 2;
    temperature->xGrid = true;
    temperature->yGrid = true;

    ChartSeries *setpoint1 = addSeries(chart, LogSeries::SetPoint1, ChartSeries::Kind::Line, true);
    setpoint1->strokeColor = QColor(0x4C, 0x85, 0x77);
    setpoint1->strokeWidth = 3;

    ChartSeries *setpoint2 = addSeries(chart, LogSeries::SetPoint2, ChartSeries::Kind::Line, true);
    setpoint2->strokeColor = QColor(0x34, 0x5B, 0x50);
    setpoint2->strokeWidth = 3;

    ChartSeries *heater = addSeries(chart, LogSeries::Heater, ChartSeries::Kind::Area, true);
    heater->fillColor = QColor(0xFF, 0xFF, 0x00);

    // Paper replaces the dark screen colours set above. The series' pointers are already made, so
    // only their colours change.
    if (medium == ChartMedium::Paper) {
        // Toner on white: no dark ground, a dark curve over a light area,
        // and set points and heater in colours that stay apart in print
        // and still differ in grey.
        chart.fillTop = chart.fillBottom = Qt::white;
        chart.strokeColor = QColor(0x40, 0x40, 0x40);
        chart.axisTop = chart.axisBottom = Qt::white;
        // The band's frame would strike through the labels at the plot's
        // top and bottom edges, which a white band makes plain to see; the
        // grid's outer lines frame the plot instead.
        chart.axisBorder = Qt::transparent;
        chart.gridColor = QColor(0xC8, 0xC8, 0xC8);
        chart.textColor = Qt::black;
        chart.legendFill = Qt::white;
        // The chart is drawn at 1,000 units across and scaled to the page's
        // width (about half): 14 units come out at 7 points and more.
        chart.labelPointSize = 14;
        temperature->fillColor = QColor(0xDC, 0xDC, 0xDC);
        temperature->strokeColor = QColor(0x20, 0x20, 0x20);
        setpoint1->strokeColor = QColor(0x1F, 0x4E, 0x9A);
        setpoint2->strokeColor = QColor(0x2E, 0x7D, 0x32);
        heater->fillColor = QColor(0xF2, 0xB7, 0x05);
        // No series shows in the chart's own legend on paper; the page draws its key beside the
        // chart from paperLegend.
        for (qsizetype i = 0; i < chart.seriesCount(); ++i)
            chart.series(i)->showInLegend = false;
    }

    LogChartSeries series;
    series[LogSeries::Running] = running;
    series[LogSeries::Temperature] = temperature;
    series[LogSeries::SetPoint1] = setpoint1;
    series[LogSeries::SetPoint2] = setpoint2;
    series[LogSeries::Heater] = heater;
    return series;
}

QString paperLegend(LogSeries series)
{
    // Running, and any value not listed, falls through to an empty QString.
    switch (series) {
    case LogSeries::Running: break;  // hidden: never in a key
    case LogSeries::Temperature: return QCoreApplication::translate("LogChart", "Temperature");
    case LogSeries::SetPoint1: return QCoreApplication::translate("LogChart", "Set point, phase 1");
    case LogSeries::SetPoint2: return QCoreApplication::translate("LogChart", "Set point, phase 2");
    case LogSeries::Heater: return QCoreApplication::translate("LogChart", "Heater on");
    }
    return QString();
}

LogChartValues logChartValues(const std::shared_ptr<const LogTable> &table)
{
    LogChartValues values;
    // Each series gets its own LogSeriesValues view over the same table, chosen by that series.
    for (LogSeries series : AllLogSeries)
        values[size_t(series)] = std::make_shared<LogSeriesValues>(table, series);
    return values;
}

void setLogChartValues(const LogChartSeries &series, const LogChartValues &values)
{
    for (LogSeries which : AllLogSeries) {
        // Null entries are skipped, so a LogChartSeries with only some series set is accepted
        // here.
        if (ChartSeries *bound = series[which])
            bound->setValues(values[size_t(which)]);
    }
}

void prepareLogChart(Chart &chart, const LogChartSeries &series)
{
    for (LogSeries which : AllLogSeries) {
        // Unlike setLogChartValues, this loop dereferences every entry, so all five series must be
        // set.
        ChartSeries *s = series[which];
        s->autoXRange = ChartAutoXRange::Enabled;
        s->autoYRange = ChartAutoYRange::Common;
        s->clearPoints();
        // Only Running's fill is made slightly see-through, at 85% opacity.
        if (which == LogSeries::Running)
            s->fillOpacity = 0.85;
    }
    // The points were just cleared, so the chart is told to recompute its ranges now.
    chart.pointsChanged();
}

LogChartSeries drawLogChart(Chart &chart, const std::shared_ptr<const LogTable> &table, ChartMedium medium)
{
    const LogChartSeries series = designLogChart(chart, medium);
    prepareLogChart(chart, series);
    // Inside the bracket the points are not drawn, and the ranges are recomputed once, at
    // endUpdate, after all five series have their values.
    chart.beginUpdate();
    setLogChartValues(series, logChartValues(table));
    chart.endUpdate();
    return series;
}

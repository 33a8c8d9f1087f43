#include "chart/LogChartDesign.h"

#include "chart/Chart.h"

namespace {

ChartSeries *addSeries(Chart &chart, LogSeries which, ChartSeries::Kind kind, bool visible)
{
    ChartSeries *series = chart.addSeries();
    series->LegendText = logSeriesLegend(which);
    series->ChartType = kind;
    series->Visible = visible;
    series->ShowInLegend = visible;
    series->AutoXRange = ChartAutoXRange::Disabled;
    series->AutoYRange = ChartAutoYRange::CommonZeroBased;
    series->MaxX = 10.0;
    return series;
}

} // namespace

void designLogChart(Chart &chart)
{
    chart.FillTop = QColor(0x80, 0x80, 0x80);
    chart.FillBottom = QColor(0x00, 0x00, 0x00);
    chart.StrokeColor = QColor(0x80, 0x80, 0x80);

    ChartSeries *stato = addSeries(chart, LogSeries::Stato, ChartSeries::Kind::Line, false);
    stato->FillColor = QColor(0x9A, 0xCD, 0x32);
    stato->StrokeColor = QColor(0x00, 0x64, 0x00);
    stato->StrokeWidth = 1;

    ChartSeries *temperatura = addSeries(chart, LogSeries::Temperatura, ChartSeries::Kind::Area, true);
    temperatura->FillColor = QColor(0xA0, 0xA0, 0xA4);
    temperatura->StrokeColor = QColor(0xFF, 0xFF, 0xFF);
    temperatura->StrokeWidth = 2;
    temperatura->ShowYValues = true;
    temperatura->YValuesDecimals = 2;
    temperatura->XGrid = true;
    temperatura->YGrid = true;

    ChartSeries *setpoint1 = addSeries(chart, LogSeries::SetPoint1, ChartSeries::Kind::Line, true);
    setpoint1->StrokeColor = QColor(0x4C, 0x85, 0x77);
    setpoint1->StrokeWidth = 3;

    ChartSeries *setpoint2 = addSeries(chart, LogSeries::SetPoint2, ChartSeries::Kind::Line, true);
    setpoint2->StrokeColor = QColor(0x34, 0x5B, 0x50);
    setpoint2->StrokeWidth = 3;

    ChartSeries *heater = addSeries(chart, LogSeries::Heater, ChartSeries::Kind::Area, true);
    heater->FillColor = QColor(0xFF, 0xFF, 0x00);
}

LogChartValues logChartValues(const std::shared_ptr<const LogTable> &table, const std::function<bool()> &canceled)
{
    LogChartValues values;
    for (LogSeries series : AllLogSeries)
        values[size_t(series)] = std::make_shared<LogSeriesValues>(table, series, canceled);
    return values;
}

void setLogChartValues(const LogChartSeries &series, const LogChartValues &values)
{
    for (LogSeries which : AllLogSeries) {
        if (ChartSeries *bound = series[which])
            bound->setValues(values[size_t(which)]);
    }
}

LogChartSeries bindLogChartSeries(Chart &chart)
{
    LogChartSeries bound;
    for (LogSeries which : AllLogSeries) {
        ChartSeries *series = chart.GetSerieByName(logSeriesLegend(which));
        bound[which] = series;
        if (!series)
            continue;
        series->AutoXRange = ChartAutoXRange::Enabled;
        series->AutoYRange = ChartAutoYRange::Common;
        series->clearPoints();
        if (which == LogSeries::Stato)
            series->FillOpacity = 0.85;
    }
    chart.pointsChanged();
    return bound;
}

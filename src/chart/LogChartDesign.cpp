#include "chart/LogChartDesign.h"

#include "chart/Chart.h"

#include <QCoreApplication>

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

void designLogChart(Chart &chart, ChartMedium medium)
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

    if (medium == ChartMedium::Paper) {
        // Toner on white: no dark ground, a dark curve over a light area,
        // and set points and heater in colours that stay apart in print
        // and still differ in grey.
        chart.FillTop = chart.FillBottom = Qt::white;
        chart.StrokeColor = QColor(0x40, 0x40, 0x40);
        chart.AxisTop = chart.AxisBottom = Qt::white;
        // The band's frame would strike through the labels at the plot's
        // top and bottom edges, which a white band makes plain to see; the
        // grid's outer lines frame the plot instead.
        chart.AxisBorder = Qt::transparent;
        chart.GridColor = QColor(0xC8, 0xC8, 0xC8);
        chart.TextColor = Qt::black;
        chart.LegendFill = Qt::white;
        // The chart is drawn at 1,000 units across and scaled to the page's
        // width (about half): 14 units come out at 7 points and more.
        chart.LabelPointSize = 14;
        temperatura->FillColor = QColor(0xDC, 0xDC, 0xDC);
        temperatura->StrokeColor = QColor(0x20, 0x20, 0x20);
        setpoint1->StrokeColor = QColor(0x1F, 0x4E, 0x9A);
        setpoint2->StrokeColor = QColor(0x2E, 0x7D, 0x32);
        heater->FillColor = QColor(0xF2, 0xB7, 0x05);
        for (qsizetype i = 0; i < chart.seriesCount(); ++i)
            chart.series(i)->ShowInLegend = false;
    }
}

QString paperLegend(LogSeries series)
{
    switch (series) {
    case LogSeries::Stato: break;  // hidden: never in a key
    case LogSeries::Temperatura: return QCoreApplication::translate("LogChart", "Temperature");
    case LogSeries::SetPoint1: return QCoreApplication::translate("LogChart", "Set point, phase 1");
    case LogSeries::SetPoint2: return QCoreApplication::translate("LogChart", "Set point, phase 2");
    case LogSeries::Heater: return QCoreApplication::translate("LogChart", "Heater on");
    }
    return QString();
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

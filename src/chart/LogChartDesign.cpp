#include "chart/LogChartDesign.h"

#include "chart/Chart.h"

namespace {

ChartSeries *addSeries(Chart &chart, const char *legend, ChartSeries::Kind kind, bool visible)
{
    ChartSeries *series = chart.addSeries();
    series->LegendText = QString::fromLatin1(legend);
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

    ChartSeries *stato = addSeries(chart, "Stato", ChartSeries::Kind::Line, false);
    stato->FillColor = QColor(0x9A, 0xCD, 0x32);
    stato->StrokeColor = QColor(0x00, 0x64, 0x00);
    stato->StrokeWidth = 1;

    ChartSeries *temperatura = addSeries(chart, "Temperatura", ChartSeries::Kind::Area, true);
    temperatura->FillColor = QColor(0xA0, 0xA0, 0xA4);
    temperatura->StrokeColor = QColor(0xFF, 0xFF, 0xFF);
    temperatura->StrokeWidth = 2;
    temperatura->ShowYValues = true;
    temperatura->YValuesDecimals = 2;
    temperatura->XGrid = true;
    temperatura->YGrid = true;

    ChartSeries *setpoint1 = addSeries(chart, "Set point Fase1", ChartSeries::Kind::Line, true);
    setpoint1->StrokeColor = QColor(0x4C, 0x85, 0x77);
    setpoint1->StrokeWidth = 3;

    ChartSeries *setpoint2 = addSeries(chart, "Set point Fase2", ChartSeries::Kind::Line, true);
    setpoint2->StrokeColor = QColor(0x34, 0x5B, 0x50);
    setpoint2->StrokeWidth = 3;

    ChartSeries *heater = addSeries(chart, "Riscaldatore", ChartSeries::Kind::Area, true);
    heater->FillColor = QColor(0xFF, 0xFF, 0x00);
}

void setLogChartPoints(const LogChartSeries &series, ChartPoints points)
{
    series.stato->setPoints(std::move(points.stato));
    series.temperatura->setPoints(std::move(points.temperatura));
    series.setpoint1->setPoints(std::move(points.setpoint1));
    series.setpoint2->setPoints(std::move(points.setpoint2));
    series.heater->setPoints(std::move(points.heater));
}

LogChartSeries bindLogChartSeries(Chart &chart)
{
    LogChartSeries bound;
    ChartSeries **const fields[] = {&bound.stato, &bound.temperatura, &bound.setpoint1, &bound.setpoint2,
                                    &bound.heater};
    const char *const names[] = {"Stato", "Temperatura", "Set point Fase1", "Set point Fase2", "Riscaldatore"};
    for (int i = 0; i < 5; ++i) {
        ChartSeries *series = chart.GetSerieByName(QString::fromLatin1(names[i]));
        *fields[i] = series;
        if (!series)
            continue;
        series->AutoXRange = ChartAutoXRange::Enabled;
        series->AutoYRange = ChartAutoYRange::Common;
        series->clearPoints();
        if (i == 0)
            series->FillOpacity = 0.85;
    }
    chart.pointsChanged();
    return bound;
}

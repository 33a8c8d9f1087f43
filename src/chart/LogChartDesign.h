#pragma once

#include "core/ReportRows.h"

class Chart;
class ChartSeries;

// The log chart as the main window lays it out: its background, and its five
// series in this order with these legend texts: "Stato" (hidden),
// "Temperatura", "Set point Fase1", "Set point Fase2", "Riscaldatore".
void designLogChart(Chart &chart);

// The five series, bound by their legend texts.
struct LogChartSeries
{
    ChartSeries *stato = nullptr;
    ChartSeries *temperatura = nullptr;
    ChartSeries *setpoint1 = nullptr;
    ChartSeries *setpoint2 = nullptr;
    ChartSeries *heater = nullptr;
};

// Looks the five series up by their legend texts and gives each the ranges a
// loaded log needs: X from the first to the last point, Y shared by the drawn
// series and not forced to include zero. Removes their points.
LogChartSeries bindLogChartSeries(Chart &chart);

// Gives each series its points from one walk over the log table.
void setLogChartPoints(const LogChartSeries &series, ChartPoints points);

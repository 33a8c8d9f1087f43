#pragma once

#include "chart/LogSeries.h"

#include <QString>

#include <array>
#include <memory>

class Chart;
class ChartSeries;

enum class ChartMedium {
    Screen,  // the main window's dark look, which the page's image shares
    Paper,   // the PDF record: white ground and colours that print, no legend
};

// The five series of a log chart, in LogSeries order.
class LogChartSeries
{
public:
    ChartSeries *operator[](LogSeries series) const { return m_series[size_t(series)]; }
    ChartSeries *&operator[](LogSeries series) { return m_series[size_t(series)]; }

private:
    std::array<ChartSeries *, AllLogSeries.size()> m_series{};
};

// The log chart as the main window lays it out: its background, and its five
// series in LogSeries order, each named by its legend text; "Stato" is
// hidden. Returns the five series it made. On paper the chart has no legend of its own: the page draws a key
// beside it in the reader's language (paperLegend), and its labels are
// sized for the page's scale.
LogChartSeries designLogChart(Chart &chart, ChartMedium medium = ChartMedium::Screen);

// A series' name in the key of the chart on paper, translated.
QString paperLegend(LogSeries series);

// The values of the five series over one finished log table; see
// LogSeriesValues.
using LogChartValues = std::array<std::shared_ptr<const ChartValues>, AllLogSeries.size()>;
LogChartValues logChartValues(const std::shared_ptr<const LogTable> &table);

// Gives the five series the ranges a loaded log needs: X from the first to
// the last point, Y shared by the drawn series and not forced to include
// zero. Removes their points.
void prepareLogChart(Chart &chart, const LogChartSeries &series);

// Gives each series its values.
void setLogChartValues(const LogChartSeries &series, const LogChartValues &values);

// A log's whole chart, as a page or a record draws it: designed for medium,
// given the log's ranges and then its table's values. Returns its series.
LogChartSeries drawLogChart(Chart &chart, const std::shared_ptr<const LogTable> &table,
                            ChartMedium medium = ChartMedium::Screen);

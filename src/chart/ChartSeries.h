#pragma once

#include "chart/ChartValues.h"

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// How a series' X range follows its points.
enum class ChartAutoXRange {
    Disabled,  // from 0 to maxX
    Enabled,   // from the first point to the last
};

// How the chart's one Y range, shared by the visible series, takes in a
// series' points.
enum class ChartAutoYRange {
    Common,           // from their lowest to their highest
    CommonZeroBased,  // the same, stretched to include zero
};

// One series of a chart: its design settings, and a view of its points.
// Point k has X value k; the Y values are read from a ChartValues that the
// series shares with whoever else holds it.
class ChartSeries
{
public:
    enum class Kind { Line, Area };

    // Design settings, set when the chart is laid out.
    QString legendText;
    Kind chartType = Kind::Line;
    bool visible = true;
    bool showInLegend = true;
    QColor fillColor;            // invalid: no fill
    qreal fillOpacity = 1.0;
    QColor strokeColor;          // invalid: no outline
    int strokeWidth = 1;
    bool showYValues = false;    // labels the left Y axis
    int yValuesDecimals = 2;     // digits after the decimal separator ("%.2f")
    bool xGrid = false;          // vertical grid lines
    bool yGrid = false;          // horizontal grid lines
    ChartAutoXRange autoXRange = ChartAutoXRange::Disabled;
    ChartAutoYRange autoYRange = ChartAutoYRange::CommonZeroBased;
    double maxX = 10.0;

    // The chart recomputes its ranges only when told: Chart::pointsChanged()
    // or the end of an update bracket.
    void clearPoints() { m_values.reset(); }
    void setValues(std::shared_ptr<const ChartValues> values) { m_values = std::move(values); }
    // Points that exist nowhere else: the series keeps them.
    void setPoints(std::vector<double> y) { m_values = std::make_shared<ChartVectorValues>(std::move(y)); }
    qsizetype pointCount() const { return m_values ? m_values->count() : 0; }
    // The points' source; nullptr when the series has none.
    const ChartValues *values() const { return m_values.get(); }

private:
    std::shared_ptr<const ChartValues> m_values;
};

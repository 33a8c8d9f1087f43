#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <vector>

// How a series' X range follows its points.
enum class ChartAutoXRange {
    Disabled,  // from 0 to MaxX
    Enabled,   // from the first point to the last
};

// How the chart's one Y range, shared by the visible series, takes in a
// series' points.
enum class ChartAutoYRange {
    Common,           // from their lowest to their highest
    CommonZeroBased,  // the same, stretched to include zero
};

// One series of a chart: its design settings, and its points. Point k has
// X value k; only the Y values are stored.
class ChartSeries
{
public:
    enum class Kind { Line, Area };

    // Design settings, set when the chart is laid out.
    QString LegendText;
    Kind ChartType = Kind::Line;
    bool Visible = true;
    bool ShowInLegend = true;
    QColor FillColor;            // invalid: no fill
    qreal FillOpacity = 1.0;
    QColor StrokeColor;          // invalid: no outline
    int StrokeWidth = 1;
    bool ShowYValues = false;    // labels the left Y axis
    int YValuesDecimals = 2;     // digits after the decimal separator ("%.2f")
    bool XGrid = false;          // vertical grid lines
    bool YGrid = false;          // horizontal grid lines
    ChartAutoXRange AutoXRange = ChartAutoXRange::Disabled;
    ChartAutoYRange AutoYRange = ChartAutoYRange::CommonZeroBased;
    double MaxX = 10.0;

    // The chart recomputes its ranges only when told: Chart::pointsChanged()
    // or the end of an update bracket.
    void clearPoints() { std::vector<double>().swap(m_y); }
    void setPoints(std::vector<double> y) { m_y = std::move(y); }
    void addPoint(double y) { m_y.push_back(y); }
    qsizetype pointCount() const { return qsizetype(m_y.size()); }
    double yValue(qsizetype index) const { return m_y[size_t(index)]; }
    const std::vector<double> &yValues() const { return m_y; }

private:
    std::vector<double> m_y;
};

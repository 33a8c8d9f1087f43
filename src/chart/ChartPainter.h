#pragma once

#include <QRect>
#include <QStringList>

class Chart;
class ChartSeries;
class QFontMetrics;
class QPainter;

// Draws a whole chart with a painter on any paint device: the background and
// border, the grid, the series, the Y axis bands with their labels, and the
// legend. The series' points are left out while the chart is being updated,
// since its ranges are stale until the update ends.
class ChartPainter
{
public:
    ChartPainter(QPainter &painter, const Chart &chart);

    // The chart filling rect, in the painter's logical coordinates. Returns
    // the plot's rect, where X runs from 0 at its left edge to the chart's
    // xMax at its right one, for what is drawn around it (a time axis on
    // paper); empty when rect is.
    QRect paint(const QRect &rect);

private:
    struct Layout
    {
        QRect widget;
        QRect leftAxis;
        QRect rightAxis;
        QRect bottomAxis;
        QRect plot;  // may be empty when the rect is tiny
    };

    Layout layout(const QRect &rect, const QFontMetrics &fm, const QStringList &labels) const;
    void paintBackground(const QRect &rect);
    void paintGrid(const Layout &lay);
    void paintSeries(const QRect &plot, qsizetype index);
    void paintAxes(const Layout &lay, const QStringList &labels);
    void paintLegend();
    QRect legendRect(const QFontMetrics &fm) const;

    QPainter &m_painter;
    const Chart &m_chart;
};

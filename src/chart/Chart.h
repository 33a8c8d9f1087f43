#pragma once

#include "chart/ChartAxis.h"
#include "chart/ChartColumns.h"
#include "chart/ChartSeries.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>

#include <memory>
#include <vector>

// A chart of series over a shared Y range, without a window: the series and
// their settings, the ranges that follow their points, and the chart drawn
// into an image. LogChart shows one on screen; ChartPainter draws it.
class Chart : public QObject
{
    Q_OBJECT

public:
    explicit Chart(QObject *parent = nullptr);
    ~Chart() override;

    // Design: background gradient top to bottom, and the border.
    QColor fillTop = QColor(0x80, 0x80, 0x80);
    QColor fillBottom = QColor(0x00, 0x00, 0x00);
    QColor strokeColor = QColor(0x80, 0x80, 0x80);
    // The axis bands' gradient top to bottom and their border, the grid's
    // lines, and the axis labels and legend texts. The defaults are the
    // screen's dark look; paper wants white ground and dark ink.
    QColor axisTop = QColor(0x00, 0x00, 0x00);
    QColor axisBottom = QColor(0x80, 0x80, 0x80);
    QColor axisBorder = QColor(0x80, 0x80, 0x80);
    QColor gridColor = QColor(0x80, 0x80, 0x80, 102);
    QColor textColor = QColor(0xFF, 0xFF, 0xFF);
    QColor legendFill = QColor(0x00, 0x00, 0x00);
    // The labels' size in the painter's units; 0 keeps the program's chart
    // font as it is, which suits a screen.
    qreal labelPointSize = 0;

    // Appends a series to the end of the series list; the chart owns it.
    ChartSeries *addSeries();
    qsizetype seriesCount() const;
    ChartSeries *series(qsizetype index) const;  // nullptr when out of range

    // The first series whose legend text equals name exactly (case counts),
    // or nullptr.
    ChartSeries *seriesByName(const QString &name) const;

    // Between beginUpdate and the matching endUpdate the chart neither
    // recomputes its ranges nor draws the series' points. The last endUpdate
    // recomputes once. Brackets nest; an endUpdate with none open does
    // nothing.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const;

    // Recomputes the ranges after points were changed outside an update
    // bracket; inside one, the bracket's end does it.
    void pointsChanged();

    // The Y range that the visible series share, as last computed: their
    // lowest and highest finite values (and zero, for a series that asks for
    // it), widened to round ticks. No such value: 0..1.
    double yMin() const;
    double yMax() const;
    const NiceAxis &yAxis() const { return m_yAxis; }

    // The texts of the left Y axis, bottom to top, in the first visible
    // series that shows Y values: its decimals with the user's decimal
    // separator, as read now. None when no series shows them.
    QStringList yAxisLabels() const;

    // X at the right edge of the plot for series index, as last computed:
    // maxX, or the last point's X when autoXRange is enabled; never below
    // a positive minimum, so the points always map onto the plot.
    double xMax(qsizetype index) const;

    // Series index reduced to width pixel columns at its current X range,
    // kept until the points, the ranges or the width change.
    const std::vector<ChartColumn> &columns(qsizetype index, int width) const;

    // The chart drawn at size into an image, exactly as on screen at that
    // size: a display scaled by devicePixelRatio gets that many pixels per
    // unit of size. An empty size gives a null image.
    QImage renderToImage(QSize size, qreal devicePixelRatio = 1.0) const;
    // The same in two steps: the image to draw on, which can be made while
    // something else holds the chart up, then the chart drawn over all of it.
    static QImage canvas(QSize size, qreal devicePixelRatio = 1.0);
    void renderOn(QImage &canvas) const;

signals:
    // The ranges were recomputed: whatever shows the chart should redraw.
    void changed();

private:
    struct SeriesState
    {
        double xMax = 1.0;  // X of the right plot edge

        // The columns, valid for these inputs.
        std::vector<ChartColumn> columns;
        int columnsWidth = -1;
        double columnsXMax = 0.0;
        quint64 columnsGeneration = 0;
        const ChartValues *columnsData = nullptr;
        qsizetype columnsCount = -1;
    };

    void recompute();

    std::vector<std::unique_ptr<ChartSeries>> m_series;
    mutable std::vector<SeriesState> m_states;  // one per series; the columns are a cache
    int m_updateDepth = 0;
    // Bumped whenever the points may have changed, so cached columns are
    // rebuilt on the next paint instead of at every point change.
    quint64 m_generation = 1;
    NiceAxis m_yAxis;
};

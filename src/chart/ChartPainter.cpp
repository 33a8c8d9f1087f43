#include "chart/ChartPainter.h"

#include "chart/Chart.h"
#include "chart/ProgramFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Layout in pixels. The bands are deliberately thin: the chart lives in a
// resizable pane and the plot should keep as much of it as it can.
constexpr int OuterMargin = 4;
constexpr int LabelPadding = 4;     // each side of the left axis labels
constexpr int EmptyLeftBand = 8;    // left band when no series labels it
constexpr int RightBand = 8;
constexpr int BottomBand = 6;
constexpr int LegendX = 10;
constexpr int LegendY = 10;
constexpr int LegendPadding = 6;
constexpr int SwatchWidth = 16;
constexpr int SwatchGap = 6;

// At most this many intervals between vertical grid lines.
constexpr int MaxXIntervals = 12;


struct YMap
{
    double top;
    double height;
    double hi;
    double span;
    // Clamped a little outside the plot (which clips), so huge values never
    // overflow an int.
    double operator()(double v) const
    {
        const double y = top + (hi - v) / span * height;
        return std::clamp(y, top - 64.0, top + height + 64.0);
    }
};

YMap yMapFor(const QRect &plot, const NiceAxis &axis)
{
    const double span = axis.hi > axis.lo ? axis.hi - axis.lo : 1.0;
    return YMap{double(plot.top()), double(plot.height()), axis.hi, span};
}

QColor withOpacity(QColor c, qreal opacity)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * opacity, 0.0, 1.0)));
    return c;
}

// Draws spans in colour. The spans of a series are one-pixel columns, which
// the raster engine fills quickly when opaque and very slowly when it must
// blend each one (and overlapping strokes would blend twice). A translucent
// colour therefore goes through an opaque layer drawn once with its alpha.
template<class Spans>
void fillSpans(QPainter &p, const QRect &plot, QColor colour, Spans spans)
{
    if (colour.alpha() == 0)
        return;
    if (colour.alpha() == 255) {
        spans(p, colour);
        return;
    }
    const qreal ratio = p.device()->devicePixelRatioF();
    QImage layer((QSizeF(plot.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.translate(-plot.topLeft());
        const qreal opacity = colour.alphaF();
        colour.setAlpha(255);
        spans(lp, colour);
        lp.end();
        p.save();
        p.setOpacity(p.opacity() * opacity);
        p.drawImage(plot.topLeft(), layer);
        p.restore();
    }
}

// Every series is drawn as pixel-aligned spans per column, from its columns'
// first/min/max/last: O(width) whatever the point count, and with no gaps
// or lost spikes. Qt's own wide-pen stroking is avoided on purpose: on a
// dense square wave it costs hundreds of milliseconds.
void paintColumns(QPainter &p, const QRect &plot, const ChartSeries &s, const YMap &ymap,
                  const std::vector<ChartColumn> &columns)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const int left = plot.left();

    if (s.chartType == ChartSeries::Kind::Area && s.fillColor.isValid()) {
        const double base = std::clamp(ymap(0.0), double(plot.top()), double(plot.top() + plot.height()));
        // The rows each column covers: from the baseline to whichever
        // extreme lies farther from it, on both sides when the column
        // crosses zero. Rows count when their centres are covered, as a
        // polygon fill would.
        const size_t n = columns.size();
        std::vector<int> firstRow(n, 1), lastRow(n, 0);
        int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
        for (size_t c = 0; c < n; ++c) {
            const ChartColumn &col = columns[c];
            if (col.empty)
                continue;
            firstRow[c] = int(std::ceil(std::min(base, ymap(col.max)) - 0.5));
            lastRow[c] = int(std::floor(std::max(base, ymap(col.min)) - 0.5));
            if (lastRow[c] >= firstRow[c])
                top = std::min(top, firstRow[c]), bottom = std::max(bottom, lastRow[c]);
        }
        // Filled row by row, as runs of neighbouring columns: the same
        // pixels as one-pixel-wide columns, which the raster engine fills
        // many times more slowly.
        fillSpans(p, plot, withOpacity(s.fillColor, s.fillOpacity), [&](QPainter &painter, const QColor &fill) {
            for (int y = top; y <= bottom; ++y) {
                size_t c = 0;
                while (c < n) {
                    if (firstRow[c] > y || lastRow[c] < y) {
                        ++c;
                        continue;
                    }
                    const size_t start = c;
                    while (c < n && firstRow[c] <= y && lastRow[c] >= y)
                        ++c;
                    painter.fillRect(QRect(left + int(start), y, int(c - start), 1), fill);
                }
            }
        });
    }
    if (s.strokeColor.isValid()) {
        const int w = std::max(1, s.strokeWidth);
        const int dx = (w - 1) / 2;
        fillSpans(p, plot, s.strokeColor, [&](QPainter &painter, const QColor &stroke) {
            bool havePrev = false;
            double prevLast = 0.0;
            for (size_t c = 0; c < columns.size(); ++c) {
                const ChartColumn &col = columns[c];
                if (col.empty) {
                    havePrev = false;
                    continue;
                }
                // The column's own min..max, stretched to the previous
                // column's last value: the joint a polyline would draw.
                double hi = col.max, lo = col.min;
                if (havePrev)
                    hi = std::max(hi, prevLast), lo = std::min(lo, prevLast);
                const double yTop = ymap(hi) - w / 2.0;
                const double yBottom = ymap(lo) + w / 2.0;
                const int r0 = int(std::floor(yTop + 0.5));
                const int r1 = std::max(r0 + 1, int(std::floor(yBottom + 0.5)));
                painter.fillRect(QRect(left + int(c) - dx, r0, w, r1 - r0), stroke);
                prevLast = col.last;
                havePrev = true;
            }
        });
    }
}

} // namespace

ChartPainter::ChartPainter(QPainter &painter, const Chart &chart)
    : m_painter(painter)
    , m_chart(chart)
{
}

QRect ChartPainter::paint(const QRect &rect)
{
    if (rect.isEmpty())
        return {};
    QPainter &p = m_painter;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = chartFont();
    if (m_chart.labelPointSize > 0)
        font.setPointSizeF(m_chart.labelPointSize);
    p.setFont(font);
    const QStringList labels = m_chart.yAxisLabels();
    const Layout lay = layout(rect, p.fontMetrics(), labels);

    paintBackground(rect);
    if (!lay.plot.isEmpty()) {
        paintGrid(lay);
        // The points may be being replaced inside an update bracket, and the
        // ranges are stale until it closes: draw the frame only.
        if (!m_chart.isUpdating()) {
            for (qsizetype i = 0; i < m_chart.seriesCount(); ++i)
                paintSeries(lay.plot, i);
        }
    }
    paintAxes(lay, labels);
    paintLegend();
    return lay.plot;
}

ChartPainter::Layout ChartPainter::layout(const QRect &rect, const QFontMetrics &fm, const QStringList &labels) const
{
    Layout lay;
    lay.widget = rect;
    int labelWidth = 0;
    for (const QString &label : labels)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(label));
    const int leftWidth = labels.isEmpty() ? EmptyLeftBand : labelWidth + 2 * LabelPadding;
    // Room above the plot for half of the top label, which is centred on the
    // plot's top edge.
    const int top = rect.top() + std::max(OuterMargin, (fm.height() + 1) / 2 + 2);
    const int bottom = rect.bottom() + 1 - std::max(OuterMargin, (fm.height() + 1) / 2 + 2 - BottomBand);

    const int left = rect.left() + OuterMargin;
    const int plotLeft = left + leftWidth;
    const int plotRight = rect.right() + 1 - OuterMargin - RightBand;  // exclusive
    const int plotBottom = bottom - BottomBand;                          // exclusive

    lay.plot = QRect(QPoint(plotLeft, top), QPoint(plotRight - 1, plotBottom - 1));
    lay.leftAxis = QRect(QPoint(left, top), QPoint(plotLeft - 1, plotBottom - 1));
    lay.rightAxis = QRect(QPoint(plotRight, top), QPoint(plotRight + RightBand - 1, plotBottom - 1));
    lay.bottomAxis = QRect(QPoint(plotLeft, plotBottom), QPoint(plotRight - 1, plotBottom + BottomBand - 1));
    return lay;
}

void ChartPainter::paintBackground(const QRect &rect)
{
    QPainter &p = m_painter;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, m_chart.fillTop);
    gradient.setColorAt(1.0, m_chart.fillBottom);
    p.fillRect(rect, gradient);
    p.setPen(QPen(m_chart.strokeColor, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

void ChartPainter::paintGrid(const Layout &lay)
{
    const ChartSeries *yGrid = nullptr;
    const ChartSeries *xGrid = nullptr;
    qsizetype xGridIndex = -1;
    for (qsizetype i = 0; i < m_chart.seriesCount(); ++i) {
        const ChartSeries *s = m_chart.series(i);
        if (!s->visible)
            continue;
        if (!yGrid && s->yGrid)
            yGrid = s;
        if (!xGrid && s->xGrid)
            xGrid = s, xGridIndex = i;
    }
    if (!yGrid && !xGrid)
        return;

    // The lines lie on the bare background, so their translucent colour is
    // blended here, into the background's own gradient: the raster engine
    // blends a translucent one-pixel line far more slowly than it fills an
    // opaque one.
    const QColor &grid = m_chart.gridColor;
    const auto over = [&grid](const QColor &bg) {
        const double a = grid.alphaF();
        return QColor::fromRgbF(float(bg.redF() * (1 - a) + grid.redF() * a),
                                float(bg.greenF() * (1 - a) + grid.greenF() * a),
                                float(bg.blueF() * (1 - a) + grid.blueF() * a));
    };
    QLinearGradient gradient(lay.widget.topLeft(), lay.widget.bottomLeft());
    gradient.setColorAt(0.0, over(m_chart.fillTop));
    gradient.setColorAt(1.0, over(m_chart.fillBottom));
    const QBrush brush(gradient);

    QPainter &p = m_painter;
    const QRect &plot = lay.plot;
    const NiceAxis &yAxis = m_chart.yAxis();
    if (yGrid) {
        for (int i = 0; i <= yAxis.intervals; ++i) {
            const int y = std::min(plot.bottom(),
                                   int(std::floor(plot.top() + plot.height() * (1.0 - double(i) / yAxis.intervals))));
            p.fillRect(QRect(plot.left(), y, plot.width(), 1), brush);
        }
    }
    if (xGrid) {
        const double xMax = m_chart.xMax(xGridIndex);
        const NiceAxis xAxis = niceAxis(0.0, xMax, MaxXIntervals);
        for (int i = 0; i <= xAxis.intervals; ++i) {
            const double v = tickValue(xAxis, i);
            if (v < 0.0 || v > xMax * (1.0 + 1e-12))
                continue;
            const int x = std::min(plot.right(), int(std::floor(plot.left() + plot.width() * v / xMax)));
            p.fillRect(QRect(x, plot.top(), 1, plot.height()), brush);
        }
    }
}

void ChartPainter::paintSeries(const QRect &plot, qsizetype index)
{
    const ChartSeries &s = *m_chart.series(index);
    if (!s.visible || s.pointCount() == 0)
        return;
    QPainter &p = m_painter;
    p.save();
    p.setClipRect(plot);
    paintColumns(p, plot, s, yMapFor(plot, m_chart.yAxis()), m_chart.columns(index, plot.width()));
    p.restore();
}

void ChartPainter::paintAxes(const Layout &lay, const QStringList &labels)
{
    QPainter &p = m_painter;
    p.setRenderHint(QPainter::Antialiasing, false);
    // A border with no colour is left out rather than drawn clear: a PDF/A
    // writer has no transparency and would draw it opaque.
    const bool bordered = m_chart.axisBorder.alpha() > 0;
    const auto band = [&p, bordered, this](const QRect &r) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0.0, m_chart.axisTop);
        gradient.setColorAt(1.0, m_chart.axisBottom);
        p.fillRect(r, gradient);
        if (!bordered)
            return;
        p.setPen(m_chart.axisBorder);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    band(lay.leftAxis);
    band(lay.rightAxis);
    if (bordered && lay.bottomAxis.width() > 0 && lay.bottomAxis.height() > 0) {
        p.setPen(m_chart.axisBorder);
        p.setBrush(Qt::NoBrush);
        p.drawRect(lay.bottomAxis.adjusted(0, 0, -1, -1));
    }

    if (labels.isEmpty() || lay.plot.height() <= 0 || lay.leftAxis.width() <= 2 * LabelPadding)
        return;
    const QFontMetrics fm = p.fontMetrics();
    const int intervals = m_chart.yAxis().intervals;
    const double pxPerTick = double(lay.plot.height()) / intervals;
    // A short chart labels every other tick (or fewer) rather than overprint.
    const int stride = std::max(1, int(std::ceil(fm.height() / pxPerTick)));  // pxPerTick >= 0.1
    p.setPen(m_chart.textColor);
    // The legend sits over the axis' top corner: a label it would half hide
    // is left out rather than shown clipped.
    const QRectF legend = legendRect(fm);
    for (int i = 0; i < labels.size(); i += stride) {
        const double y = lay.plot.top() + lay.plot.height() * (1.0 - double(i) / intervals);
        const QRectF box(lay.leftAxis.left() + LabelPadding, y - fm.height() / 2.0,
                         lay.leftAxis.width() - 2 * LabelPadding, fm.height());
        if (!legend.isEmpty() && box.intersects(legend))
            continue;
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, labels[i]);
    }
}

QRect ChartPainter::legendRect(const QFontMetrics &fm) const
{
    int entries = 0;
    int textWidth = 0;
    for (qsizetype i = 0; i < m_chart.seriesCount(); ++i) {
        const ChartSeries *s = m_chart.series(i);
        if (s->visible && s->showInLegend) {
            ++entries;
            textWidth = std::max(textWidth, fm.horizontalAdvance(s->legendText));
        }
    }
    if (entries == 0)
        return QRect();
    const int rowHeight = std::max(fm.height(), 12) + 2;
    return QRect(LegendX, LegendY, 2 * LegendPadding + SwatchWidth + SwatchGap + textWidth,
                 2 * LegendPadding + rowHeight * entries - 2);
}

void ChartPainter::paintLegend()
{
    std::vector<const ChartSeries *> entries;
    for (qsizetype i = 0; i < m_chart.seriesCount(); ++i) {
        const ChartSeries *s = m_chart.series(i);
        if (s->visible && s->showInLegend)
            entries.push_back(s);
    }
    if (entries.empty())
        return;
    QPainter &p = m_painter;
    const QFontMetrics fm = p.fontMetrics();
    const int rowHeight = std::max(fm.height(), 12) + 2;
    int textWidth = 0;
    for (const ChartSeries *s : entries)
        textWidth = std::max(textWidth, fm.horizontalAdvance(s->legendText));
    const QRect box = legendRect(fm);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(m_chart.legendFill);
    p.setBrush(m_chart.legendFill);
    p.drawRect(box.adjusted(0, 0, -1, -1));

    int y = box.top() + LegendPadding;
    const int x = box.left() + LegendPadding;
    for (const ChartSeries *s : entries) {
        const int mid = y + (rowHeight - 2) / 2;
        if (s->chartType == ChartSeries::Kind::Area) {
            const QRect swatch(x, mid - 4, SwatchWidth, 9);
            p.fillRect(swatch, s->fillColor.isValid() ? s->fillColor : s->strokeColor);
            if (s->strokeColor.isValid()) {
                p.setPen(s->strokeColor);
                p.setBrush(Qt::NoBrush);
                p.drawRect(swatch.adjusted(0, 0, -1, -1));
            }
        } else {
            const int thickness = std::clamp(s->strokeWidth, 2, 4);
            p.fillRect(QRect(x, mid - thickness / 2, SwatchWidth, thickness),
                       s->strokeColor.isValid() ? s->strokeColor : s->fillColor);
        }
        p.setPen(m_chart.textColor);
        p.drawText(QRect(x + SwatchWidth + SwatchGap, y, textWidth + 1, rowHeight - 2),
                   Qt::AlignLeft | Qt::AlignVCenter, s->legendText);
        y += rowHeight;
    }
}

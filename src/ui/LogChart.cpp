#include "ui/LogChart.h"

#include "core/DisplayFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <limits>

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

// Tick steps are 1, 2, 2.5 or 5 times a power of ten; at most this many
// intervals keeps the axis between about five and ten labels.
constexpr int MaxYIntervals = 10;
constexpr int MaxXIntervals = 12;

const QColor AxisGray(0x80, 0x80, 0x80);
const QColor GridColor(0x80, 0x80, 0x80, 102);

QFont chartFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

struct Range
{
    double lo = 0.0;
    double hi = 1.0;
};

struct NiceAxis
{
    double lo = 0.0;
    double hi = 1.0;
    double step = 0.1;
    qint64 firstIndex = 0;  // lo == firstIndex * step
    int intervals = 10;
};

// Extends [lo, hi] outward to multiples of a 1/2/2.5/5 step that gives at
// most maxIntervals intervals. Multiples are computed from an integer index,
// not by accumulating the step, so labels print as round numbers.
NiceAxis niceAxis(double lo, double hi, int maxIntervals)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi)
        lo = 0.0, hi = 1.0;
    if (lo == hi)
        lo -= 1.0, hi += 1.0;

    const double span = hi - lo;
    static constexpr double mantissas[] = {1.0, 2.0, 2.5, 5.0};
    const double eps = 1e-9;
    double decade = std::pow(10.0, std::floor(std::log10(span / maxIntervals)));
    for (int guard = 0; guard < 8; ++guard, decade *= 10.0) {
        for (double m : mantissas) {
            const double step = m * decade;
            const double first = std::floor(lo / step + eps);
            const double last = std::ceil(hi / step - eps);
            if (last - first <= maxIntervals) {
                NiceAxis axis;
                axis.step = step;
                axis.firstIndex = qint64(first);
                axis.intervals = std::max(1, int(last - first));
                axis.lo = first * step;
                axis.hi = (first + axis.intervals) * step;
                return axis;
            }
        }
    }
    NiceAxis axis;  // only reached for absurd spans; draw them plainly
    axis.lo = lo;
    axis.hi = hi;
    axis.step = span;
    axis.intervals = 1;
    axis.firstIndex = 0;
    return axis;
}

double tickValue(const NiceAxis &axis, int i)
{
    const double v = double(axis.firstIndex + i) * axis.step;
    return v == 0.0 ? 0.0 : v;  // no "-0.00" label
}

// Min and max of n values. Four independent accumulators keep the compare
// chains short: this runs over every point of every series after each load.
// NaNs never win a comparison, so they are skipped; an all-NaN run leaves
// mn > mx.
void minMax(const double *v, qsizetype n, double &mn, double &mx)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    double mn0 = inf, mn1 = inf, mn2 = inf, mn3 = inf;
    double mx0 = -inf, mx1 = -inf, mx2 = -inf, mx3 = -inf;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        mn0 = v[i] < mn0 ? v[i] : mn0;
        mx0 = v[i] > mx0 ? v[i] : mx0;
        mn1 = v[i + 1] < mn1 ? v[i + 1] : mn1;
        mx1 = v[i + 1] > mx1 ? v[i + 1] : mx1;
        mn2 = v[i + 2] < mn2 ? v[i + 2] : mn2;
        mx2 = v[i + 2] > mx2 ? v[i + 2] : mx2;
        mn3 = v[i + 3] < mn3 ? v[i + 3] : mn3;
        mx3 = v[i + 3] > mx3 ? v[i + 3] : mx3;
    }
    for (; i < n; ++i) {
        mn0 = v[i] < mn0 ? v[i] : mn0;
        mx0 = v[i] > mx0 ? v[i] : mx0;
    }
    mn = std::min(std::min(mn0, mn1), std::min(mn2, mn3));
    mx = std::max(std::max(mx0, mx1), std::max(mx2, mx3));
}

// One pixel column of a reduced series, in data units.
struct Column
{
    double first = 0.0;
    double min = 0.0;
    double max = 0.0;
    double last = 0.0;
    bool empty = true;
};

struct Layout
{
    QRect widget;
    QRect leftAxis;
    QRect rightAxis;
    QRect bottomAxis;
    QRect plot;  // may be empty when the widget is tiny
};

} // namespace

struct LogChart::Private
{
    struct SeriesState
    {
        Range y;           // the range the series is drawn on
        double xMax = 1.0; // X of the right plot edge

        // The per-column reduction, valid for these inputs.
        std::vector<Column> columns;
        int columnsWidth = -1;
        double columnsXMax = 0.0;
        quint64 columnsGeneration = 0;
        const double *columnsData = nullptr;
        qsizetype columnsCount = -1;
    };

    explicit Private(const LogChart *owner) : q(owner) {}

    const LogChart *q;  // for the chart's design colours
    std::vector<std::unique_ptr<ChartSeries>> series;
    std::vector<SeriesState> states;
    int updateDepth = 0;
    // Bumped whenever the points may have changed, so cached reductions are
    // rebuilt on the next paint instead of at every point change.
    quint64 generation = 1;
    NiceAxis yAxis;
    Range commonY{0.0, 1.0};

    void recompute();
    Layout layout(const QRect &widget, const QFontMetrics &fm, const QStringList &labels) const;
    QStringList yLabels() const;
    const std::vector<Column> &columnsFor(qsizetype index, int width);

    void paint(QPainter &p, const QRect &widget);
    void paintBackground(QPainter &p, const QRect &widget) const;
    void paintAxes(QPainter &p, const Layout &lay, const QStringList &labels) const;
    void paintGrid(QPainter &p, const Layout &lay) const;
    void paintSeries(QPainter &p, const QRect &plot, qsizetype index);
    void paintColumns(QPainter &p, const QRect &plot, const ChartSeries &s, const SeriesState &st,
                      const std::vector<Column> &columns) const;
    void paintLegend(QPainter &p) const;
    QRect legendRect(const QFontMetrics &fm) const;
};

namespace {

bool isCommon(ChartAutoRange r)
{
    return r == ChartAutoRange::Common || r == ChartAutoRange::CommonZeroBased;
}

bool isZeroBased(ChartAutoRange r)
{
    return r == ChartAutoRange::CommonZeroBased || r == ChartAutoRange::EnabledZeroBased;
}

// Min and max of the finite values; false when there are none.
bool valueRange(const std::vector<double> &values, double &lo, double &hi)
{
    double mn, mx;
    minMax(values.data(), qsizetype(values.size()), mn, mx);
    if (!(mn <= mx) || !std::isfinite(mn) || !std::isfinite(mx)) {
        // Rare: infinities or only NaNs; fall back to a filtered pass.
        mn = std::numeric_limits<double>::infinity();
        mx = -mn;
        for (double v : values) {
            if (std::isfinite(v)) {
                mn = std::min(mn, v);
                mx = std::max(mx, v);
            }
        }
        if (!(mn <= mx))
            return false;
    }
    lo = mn;
    hi = mx;
    return true;
}

double ownXMax(const ChartSeries &s)
{
    if (s.AutoXRange == ChartAutoRange::Disabled)
        return s.MaxX > 0.0 ? s.MaxX : 1.0;
    // A single point still needs a non-empty range to map onto the plot.
    return s.PointCount() > 1 ? double(s.PointCount() - 1) : 1.0;
}

} // namespace

void LogChart::Private::recompute()
{
    states.resize(series.size());

    bool anyCommon = false;
    double lo = 0.0, hi = 0.0;
    double commonXMax = 0.0;
    bool anyCommonX = false;
    for (const auto &s : series) {
        if (!s->Visible)
            continue;
        if (isCommon(s->AutoXRange) && s->PointCount() > 0) {
            commonXMax = std::max(commonXMax, double(s->PointCount() - 1));
            anyCommonX = true;
        }
        if (!isCommon(s->AutoYRange))
            continue;
        double slo, shi;
        if (!valueRange(s->YValues(), slo, shi))
            continue;
        if (s->AutoYRange == ChartAutoRange::CommonZeroBased)
            slo = std::min(slo, 0.0), shi = std::max(shi, 0.0);
        lo = anyCommon ? std::min(lo, slo) : slo;
        hi = anyCommon ? std::max(hi, shi) : shi;
        anyCommon = true;
    }
    yAxis = anyCommon ? niceAxis(lo, hi, MaxYIntervals) : niceAxis(0.0, 1.0, MaxYIntervals);
    commonY = {yAxis.lo, yAxis.hi};
    if (commonXMax <= 0.0)
        commonXMax = 1.0;

    for (size_t i = 0; i < series.size(); ++i) {
        const ChartSeries &s = *series[i];
        SeriesState &st = states[i];
        st.xMax = (isCommon(s.AutoXRange) && anyCommonX) ? commonXMax : ownXMax(s);
        switch (s.AutoYRange) {
        case ChartAutoRange::Common:
        case ChartAutoRange::CommonZeroBased:
            st.y = commonY;
            break;
        case ChartAutoRange::Disabled:
            st.y = {0.0, s.MaxY > 0.0 ? s.MaxY : 1.0};
            break;
        case ChartAutoRange::Enabled:
        case ChartAutoRange::EnabledZeroBased: {
            double slo = 0.0, shi = 1.0;
            if (valueRange(s.YValues(), slo, shi) && isZeroBased(s.AutoYRange))
                slo = std::min(slo, 0.0), shi = std::max(shi, 0.0);
            const NiceAxis own = niceAxis(slo, shi, MaxYIntervals);
            st.y = {own.lo, own.hi};
            break;
        }
        }
    }
    ++generation;
}

QStringList LogChart::Private::yLabels() const
{
    const ChartSeries *labelled = nullptr;
    for (const auto &s : series) {
        if (s->Visible && s->ShowYValues) {
            labelled = s.get();
            break;
        }
    }
    QStringList labels;
    if (!labelled)
        return labels;
    // Read at each paint, like every number the program shows: the user's
    // decimal separator, no digit grouping.
    const RegionalFormat format = RegionalFormat::fromLocale(QLocale());
    for (int i = 0; i <= yAxis.intervals; ++i)
        labels << formatFixed(tickValue(yAxis, i), labelled->YValuesDecimals, format);
    return labels;
}

Layout LogChart::Private::layout(const QRect &widget, const QFontMetrics &fm, const QStringList &labels) const
{
    Layout lay;
    lay.widget = widget;
    int labelWidth = 0;
    for (const QString &label : labels)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(label));
    const int leftWidth = labels.isEmpty() ? EmptyLeftBand : labelWidth + 2 * LabelPadding;
    // Room above the plot for half of the top label, which is centred on the
    // plot's top edge.
    const int top = widget.top() + std::max(OuterMargin, (fm.height() + 1) / 2 + 2);
    const int bottom = widget.bottom() + 1 - std::max(OuterMargin, (fm.height() + 1) / 2 + 2 - BottomBand);

    const int left = widget.left() + OuterMargin;
    const int plotLeft = left + leftWidth;
    const int plotRight = widget.right() + 1 - OuterMargin - RightBand;  // exclusive
    const int plotBottom = bottom - BottomBand;                            // exclusive

    lay.plot = QRect(QPoint(plotLeft, top), QPoint(plotRight - 1, plotBottom - 1));
    lay.leftAxis = QRect(QPoint(left, top), QPoint(plotLeft - 1, plotBottom - 1));
    lay.rightAxis = QRect(QPoint(plotRight, top), QPoint(plotRight + RightBand - 1, plotBottom - 1));
    lay.bottomAxis = QRect(QPoint(plotLeft, plotBottom), QPoint(plotRight - 1, plotBottom + BottomBand - 1));
    return lay;
}

namespace {

// Few points: the polyline between them, traced across every column it
// passes, so a segment spanning many columns covers each of them.
void traceColumns(const std::vector<double> &y, double scale, std::vector<Column> &columns)
{
    const int width = int(columns.size());
    // Clamped as a double: with a fixed X range, points past it may lie
    // far beyond any int.
    const auto columnOf = [width](double x) { return int(std::clamp(std::floor(x), 0.0, double(width - 1))); };
    const auto add = [&columns](int c, double from, double to) {
        Column &col = columns[size_t(c)];
        if (col.empty) {
            col.empty = false;
            col.first = col.min = col.max = from;
        }
        col.min = std::min({col.min, from, to});
        col.max = std::max({col.max, from, to});
        col.last = to;
    };
    const size_t n = y.size();
    for (size_t k = 0; k < n; ++k) {
        if (!std::isfinite(y[k]))
            continue;
        const double x0 = double(k) * scale;
        if (k + 1 == n || !std::isfinite(y[k + 1])) {
            add(columnOf(x0), y[k], y[k]);  // a point with no segment after it
            continue;
        }
        const double x1 = double(k + 1) * scale;
        const double slope = (y[k + 1] - y[k]) / (x1 - x0);
        const int c1 = columnOf(x1);
        for (int c = columnOf(x0); c <= c1; ++c) {
            const double xa = std::max(x0, double(c));
            const double xb = std::min(x1, double(c + 1));
            add(c, y[k] + slope * (xa - x0), y[k] + slope * (std::max(xa, xb) - x0));
        }
    }
}

// Many points: first, min, max and last of the points falling into each
// column. The inner loop is a plain min/max over a contiguous run; the run
// ends at the first point whose column, by floor(k * scale), is past this one.
void reduceColumns(const std::vector<double> &y, double scale, std::vector<Column> &columns)
{
    const int width = int(columns.size());
    const qsizetype n = qsizetype(y.size());
    qsizetype k = 0;
    for (int c = 0; c < width && k < n; ++c) {
        qsizetype end;
        if (c == width - 1) {
            end = n;  // the last point lies on the right edge
        } else {
            end = std::max<qsizetype>(k, qsizetype(std::ceil(double(c + 1) / scale)));
            while (end > k && std::floor(double(end - 1) * scale) >= c + 1)
                --end;
            while (end < n && std::floor(double(end) * scale) < c + 1)
                ++end;
        }
        if (end <= k)
            continue;
        double mn, mx;
        minMax(y.data() + k, end - k, mn, mx);
        if (mn <= mx && std::isfinite(mn) && std::isfinite(mx)) {
            Column &col = columns[size_t(c)];
            col.empty = false;
            col.min = mn;
            col.max = mx;
            col.first = std::isfinite(y[size_t(k)]) ? y[size_t(k)] : mn;
            col.last = std::isfinite(y[size_t(end - 1)]) ? y[size_t(end - 1)] : mx;
        }
        k = end;
    }
}

} // namespace

const std::vector<Column> &LogChart::Private::columnsFor(qsizetype index, int width)
{
    const ChartSeries &s = *series[size_t(index)];
    SeriesState &st = states[size_t(index)];
    const std::vector<double> &y = s.YValues();
    if (st.columnsWidth == width && st.columnsXMax == st.xMax && st.columnsGeneration == generation
        && st.columnsData == y.data() && st.columnsCount == qsizetype(y.size()))
        return st.columns;

    st.columns.assign(size_t(width), Column{});
    const double scale = double(width) / st.xMax;
    if (scale >= 1.0)
        traceColumns(y, scale, st.columns);
    else
        reduceColumns(y, scale, st.columns);

    st.columnsWidth = width;
    st.columnsXMax = st.xMax;
    st.columnsGeneration = generation;
    st.columnsData = y.data();
    st.columnsCount = qsizetype(y.size());
    return st.columns;
}

void LogChart::Private::paint(QPainter &p, const QRect &widget)
{
    if (widget.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(chartFont());
    const QStringList labels = yLabels();
    const Layout lay = layout(widget, p.fontMetrics(), labels);

    paintBackground(p, widget);
    if (!lay.plot.isEmpty()) {
        paintGrid(p, lay);
        // The points may be being replaced inside an update bracket, and the
        // ranges are stale until it closes: draw the frame only.
        if (updateDepth == 0) {
            for (qsizetype i = 0; i < qsizetype(series.size()); ++i)
                paintSeries(p, lay.plot, i);
        }
    }
    paintAxes(p, lay, labels);
    paintLegend(p);
}

void LogChart::Private::paintBackground(QPainter &p, const QRect &widget) const
{
    QLinearGradient gradient(widget.topLeft(), widget.bottomLeft());
    gradient.setColorAt(0.0, q->FillTop);
    gradient.setColorAt(1.0, q->FillBottom);
    p.fillRect(widget, gradient);
    p.setPen(QPen(q->StrokeColor, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(widget.adjusted(0, 0, -1, -1));
}

void LogChart::Private::paintAxes(QPainter &p, const Layout &lay, const QStringList &labels) const
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const auto band = [&p](const QRect &r) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0.0, Qt::black);
        gradient.setColorAt(1.0, AxisGray);
        p.fillRect(r, gradient);
        p.setPen(AxisGray);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    band(lay.leftAxis);
    band(lay.rightAxis);
    if (lay.bottomAxis.width() > 0 && lay.bottomAxis.height() > 0) {
        p.setPen(AxisGray);
        p.setBrush(Qt::NoBrush);
        p.drawRect(lay.bottomAxis.adjusted(0, 0, -1, -1));
    }

    if (labels.isEmpty() || lay.plot.height() <= 0 || lay.leftAxis.width() <= 2 * LabelPadding)
        return;
    const QFontMetrics fm = p.fontMetrics();
    const double pxPerTick = double(lay.plot.height()) / yAxis.intervals;
    // A short chart labels every other tick (or fewer) rather than overprint.
    const int stride = std::max(1, int(std::ceil(fm.height() / pxPerTick)));  // pxPerTick >= 0.1
    p.setPen(Qt::white);
    // The legend sits over the axis' top corner: a label it would half hide
    // is left out rather than shown clipped.
    const QRectF legend = legendRect(fm);
    for (int i = 0; i < labels.size(); i += stride) {
        const double y = lay.plot.top() + lay.plot.height() * (1.0 - double(i) / yAxis.intervals);
        const QRectF box(lay.leftAxis.left() + LabelPadding, y - fm.height() / 2.0,
                         lay.leftAxis.width() - 2 * LabelPadding, fm.height());
        if (!legend.isEmpty() && box.intersects(legend))
            continue;
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, labels[i]);
    }
}

void LogChart::Private::paintGrid(QPainter &p, const Layout &lay) const
{
    const ChartSeries *yGrid = nullptr;
    const ChartSeries *xGrid = nullptr;
    qsizetype xGridIndex = -1;
    for (qsizetype i = 0; i < qsizetype(series.size()); ++i) {
        const ChartSeries *s = series[size_t(i)].get();
        if (!s->Visible)
            continue;
        if (!yGrid && s->YGrid)
            yGrid = s;
        if (!xGrid && s->XGrid)
            xGrid = s, xGridIndex = i;
    }
    if (!yGrid && !xGrid)
        return;

    // The lines lie on the bare background, so their translucent colour is
    // blended here, into the background's own gradient: the raster engine
    // blends a translucent one-pixel line far more slowly than it fills an
    // opaque one.
    const auto over = [](const QColor &bg) {
        const double a = GridColor.alphaF();
        return QColor::fromRgbF(float(bg.redF() * (1 - a) + GridColor.redF() * a),
                                float(bg.greenF() * (1 - a) + GridColor.greenF() * a),
                                float(bg.blueF() * (1 - a) + GridColor.blueF() * a));
    };
    QLinearGradient gradient(lay.widget.topLeft(), lay.widget.bottomLeft());
    gradient.setColorAt(0.0, over(q->FillTop));
    gradient.setColorAt(1.0, over(q->FillBottom));
    const QBrush brush(gradient);

    const QRect &plot = lay.plot;
    if (yGrid) {
        for (int i = 0; i <= yAxis.intervals; ++i) {
            const int y = std::min(plot.bottom(),
                                   int(std::floor(plot.top() + plot.height() * (1.0 - double(i) / yAxis.intervals))));
            p.fillRect(QRect(plot.left(), y, plot.width(), 1), brush);
        }
    }
    if (xGrid) {
        const double xMax = states[size_t(xGridIndex)].xMax;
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

void LogChart::Private::paintSeries(QPainter &p, const QRect &plot, qsizetype index)
{
    const ChartSeries &s = *series[size_t(index)];
    if (!s.Visible || s.PointCount() == 0)
        return;
    if (size_t(index) >= states.size())
        return;  // added after the last recompute: no range yet
    p.save();
    p.setClipRect(plot);
    paintColumns(p, plot, s, states[size_t(index)], columnsFor(index, plot.width()));
    p.restore();
}

namespace {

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

YMap yMapFor(const QRect &plot, const Range &r)
{
    const double span = r.hi > r.lo ? r.hi - r.lo : 1.0;
    return YMap{double(plot.top()), double(plot.height()), r.hi, span};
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

} // namespace

// Every series is drawn as pixel-aligned spans per column, from its columns'
// first/min/max/last: O(width) whatever the point count, and with no gaps
// or lost spikes. Qt's own wide-pen stroking is avoided on purpose: on a
// dense square wave it costs hundreds of milliseconds.
void LogChart::Private::paintColumns(QPainter &p, const QRect &plot, const ChartSeries &s, const SeriesState &st,
                                     const std::vector<Column> &columns) const
{
    const YMap ymap = yMapFor(plot, st.y);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int left = plot.left();

    if (s.ChartType == ChartSeries::Kind::Area && s.FillColor.isValid()) {
        const double base = std::clamp(ymap(0.0), double(plot.top()), double(plot.top() + plot.height()));
        fillSpans(p, plot, withOpacity(s.FillColor, s.FillOpacity), [&](QPainter &painter, const QColor &fill) {
            for (size_t c = 0; c < columns.size(); ++c) {
                const Column &col = columns[c];
                if (col.empty)
                    continue;
                // Baseline to whichever extreme lies farther from it, on
                // both sides when the column crosses zero. Rows count when
                // their centres are covered, as a polygon fill would.
                const double top = std::min(base, ymap(col.max));
                const double bottom = std::max(base, ymap(col.min));
                const int r0 = int(std::ceil(top - 0.5));
                const int r1 = int(std::floor(bottom - 0.5));
                if (r1 >= r0)
                    painter.fillRect(QRect(left + int(c), r0, 1, r1 - r0 + 1), fill);
            }
        });
    }
    if (s.StrokeColor.isValid()) {
        const int w = std::max(1, s.StrokeWidth);
        const int dx = (w - 1) / 2;
        fillSpans(p, plot, s.StrokeColor, [&](QPainter &painter, const QColor &stroke) {
            bool havePrev = false;
            double prevLast = 0.0;
            for (size_t c = 0; c < columns.size(); ++c) {
                const Column &col = columns[c];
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

QRect LogChart::Private::legendRect(const QFontMetrics &fm) const
{
    int entries = 0;
    int textWidth = 0;
    for (const auto &s : series) {
        if (s->Visible && s->ShowInLegend) {
            ++entries;
            textWidth = std::max(textWidth, fm.horizontalAdvance(s->LegendText));
        }
    }
    if (entries == 0)
        return QRect();
    const int rowHeight = std::max(fm.height(), 12) + 2;
    return QRect(LegendX, LegendY, 2 * LegendPadding + SwatchWidth + SwatchGap + textWidth,
                 2 * LegendPadding + rowHeight * entries - 2);
}

void LogChart::Private::paintLegend(QPainter &p) const
{
    std::vector<const ChartSeries *> entries;
    for (const auto &s : series) {
        if (s->Visible && s->ShowInLegend)
            entries.push_back(s.get());
    }
    if (entries.empty())
        return;
    const QFontMetrics fm = p.fontMetrics();
    const int rowHeight = std::max(fm.height(), 12) + 2;
    int textWidth = 0;
    for (const ChartSeries *s : entries)
        textWidth = std::max(textWidth, fm.horizontalAdvance(s->LegendText));
    const QRect box = legendRect(fm);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawRect(box.adjusted(0, 0, -1, -1));

    int y = box.top() + LegendPadding;
    const int x = box.left() + LegendPadding;
    for (const ChartSeries *s : entries) {
        const int mid = y + (rowHeight - 2) / 2;
        if (s->ChartType == ChartSeries::Kind::Area) {
            const QRect swatch(x, mid - 4, SwatchWidth, 9);
            p.fillRect(swatch, s->FillColor.isValid() ? s->FillColor : s->StrokeColor);
            if (s->StrokeColor.isValid()) {
                p.setPen(s->StrokeColor);
                p.setBrush(Qt::NoBrush);
                p.drawRect(swatch.adjusted(0, 0, -1, -1));
            }
        } else {
            const int thickness = std::clamp(s->StrokeWidth, 2, 4);
            p.fillRect(QRect(x, mid - thickness / 2, SwatchWidth, thickness),
                       s->StrokeColor.isValid() ? s->StrokeColor : s->FillColor);
        }
        p.setPen(Qt::white);
        p.drawText(QRect(x + SwatchWidth + SwatchGap, y, textWidth + 1, rowHeight - 2),
                   Qt::AlignLeft | Qt::AlignVCenter, s->LegendText);
        y += rowHeight;
    }
}

LogChart::LogChart(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(this))
{
    setMinimumSize(0, 0);
    setAttribute(Qt::WA_OpaquePaintEvent);
    d->recompute();
}

LogChart::~LogChart() = default;

ChartSeries *LogChart::AddSeries()
{
    d->series.push_back(std::make_unique<ChartSeries>());
    d->states.emplace_back();
    return d->series.back().get();
}

qsizetype LogChart::SeriesCount() const
{
    return qsizetype(d->series.size());
}

ChartSeries *LogChart::Series(qsizetype index) const
{
    if (index < 0 || index >= qsizetype(d->series.size()))
        return nullptr;
    return d->series[size_t(index)].get();
}

ChartSeries *LogChart::GetSerieByName(const QString &name) const
{
    for (const auto &s : d->series) {
        if (s->LegendText == name)
            return s.get();
    }
    return nullptr;
}

void LogChart::BeginUpdate()
{
    ++d->updateDepth;
}

void LogChart::EndUpdate()
{
    if (d->updateDepth == 0)
        return;
    if (--d->updateDepth > 0)
        return;
    d->recompute();
    update();
}

bool LogChart::IsUpdating() const
{
    return d->updateDepth > 0;
}

double LogChart::YMin() const
{
    return d->yAxis.lo;
}

double LogChart::YMax() const
{
    return d->yAxis.hi;
}

QImage LogChart::RenderToImage(QSize size, qreal devicePixelRatio) const
{
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    if (size.isEmpty() || pixels.isEmpty())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::black);
    QPainter p(&image);
    d->paint(p, QRect(QPoint(0, 0), size));
    return image;
}

QStringList LogChart::YAxisLabels() const
{
    return d->yLabels();
}

void LogChart::PointsChanged()
{
    if (d->updateDepth > 0)
        return;
    d->recompute();
    update();
}

void LogChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    d->paint(p, rect());
}

/*
 * Holds the chart's series with one state entry per series, and recomputes the shared Y axis and
 * every series' right X edge whenever points change outside an update bracket, then emits changed.
 * Each recompute bumps a generation number that columns() compares with its cached inputs, so the
 * per-column reduction is rebuilt lazily at paint time rather than at every point change. Drawing
 * goes through canvas, then renderOn, which hands the image to ChartPainter.
 */
#include "chart/Chart.h"

#include "chart/ChartPainter.h"
#include "core/DisplayFormat.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

// Tick steps are 1, 2, 2.5 or 5 times a power of ten; at most this many
// intervals keeps the axis between about five and ten labels.
constexpr int MaxYIntervals = 10;

// Right plot edge of one series: maxX when auto range is off, with a non-positive maxX falling
// back to 1; otherwise the last point's index, since point k lies at X = k, so five points give 4.
double ownXMax(const ChartSeries &s)
{
    if (s.autoXRange == ChartAutoXRange::Disabled)
        return s.maxX > 0.0 ? s.maxX : 1.0;
    // A single point still needs a non-empty range to map onto the plot.
    return s.pointCount() > 1 ? double(s.pointCount() - 1) : 1.0;
}

} // namespace

Chart::Chart(QObject *parent)
    : QObject(parent)
{
    // Computing here gives the 0..1 axis before any series exists.
    recompute();
}

Chart::~Chart() = default;

ChartSeries *Chart::addSeries()
{
    m_series.push_back(std::make_unique<ChartSeries>());
    // Until the next recompute, the new series is drawn on an X range of 1.
    m_states.emplace_back();
    return m_series.back().get();
}

qsizetype Chart::seriesCount() const
{
    return qsizetype(m_series.size());
}

ChartSeries *Chart::series(qsizetype index) const
{
    if (index < 0 || index >= qsizetype(m_series.size()))
        return nullptr;
    return m_series[size_t(index)].get();
}

ChartSeries *Chart::seriesByName(const QString &name) const
{
    for (const auto &s : m_series) {
        if (s->legendText == name)
            return s.get();
    }
    return nullptr;
}

void Chart::beginUpdate()
{
    ++m_updateDepth;
}

void Chart::endUpdate()
{
    // An endUpdate without a matching beginUpdate must not drive the depth negative.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth > 0)
        return;
    recompute();
    emit changed();
}

bool Chart::isUpdating() const
{
    return m_updateDepth > 0;
}

void Chart::pointsChanged()
{
    if (m_updateDepth > 0)
        return;
    recompute();
    emit changed();
}

void Chart::recompute()
{
    // Keeps the states one per series before the loop below indexes them.
    m_states.resize(m_series.size());

    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (const auto &s : m_series) {
        if (!s->visible)
            continue;
        double slo, shi;
        if (!s->values() || !s->values()->finiteRange(slo, shi))
            continue;
        if (s->autoYRange == ChartAutoYRange::CommonZeroBased)
            slo = std::min(slo, 0.0), shi = std::max(shi, 0.0);
        lo = any ? std::min(lo, slo) : slo;
        hi = any ? std::max(hi, shi) : shi;
        any = true;
    }
    // With no visible finite value anywhere, the axis of 0..1 is used.
    m_yAxis = any ? niceAxis(lo, hi, MaxYIntervals) : niceAxis(0.0, 1.0, MaxYIntervals);

    for (size_t i = 0; i < m_series.size(); ++i)
        m_states[i].xMax = ownXMax(*m_series[i]);
    // Invalidates every cached column set, even one whose width and X range are unchanged.
    ++m_generation;
}

double Chart::yMin() const
{
    return m_yAxis.lo;
}

double Chart::yMax() const
{
    return m_yAxis.hi;
}

QStringList Chart::yAxisLabels() const
{
    for (const auto &s : m_series) {
        if (s->visible && s->showYValues) {
            // Read at each call, like every number the program shows: the
            // user's decimal separator, no digit grouping.
            return axisLabels(m_yAxis, s->yValuesDecimals, RegionalFormat::fromLocale(QLocale()));
        }
    }
    return {};
}

double Chart::xMax(qsizetype index) const
{
    // Precondition: index is below seriesCount().
    return m_states[size_t(index)].xMax;
}

const std::vector<ChartColumn> &Chart::columns(qsizetype index, int width) const
{
    const ChartValues *values = m_series[size_t(index)]->values();
    SeriesState &st = m_states[size_t(index)];
    const qsizetype count = values ? values->count() : 0;
    // All five inputs must match; comparing the values pointer and count also catches replaced or
    // resized data.
    if (st.columnsWidth == width && st.columnsXMax == st.xMax && st.columnsGeneration == m_generation
        && st.columnsData == values && st.columnsCount == count)
        return st.columns;

    // A series without values gets width empty columns, which draw as a gap.
    st.columns = values ? chartColumns(*values, st.xMax, width) : std::vector<ChartColumn>(size_t(std::max(width, 0)));
    st.columnsWidth = width;
    st.columnsXMax = st.xMax;
    st.columnsGeneration = m_generation;
    st.columnsData = values;
    st.columnsCount = count;
    return st.columns;
}

QImage Chart::renderToImage(QSize size, qreal devicePixelRatio) const
{
    QImage image = canvas(size, devicePixelRatio);
    renderOn(image);
    return image;
}

QImage Chart::canvas(QSize size, qreal devicePixelRatio)
{
    // For example, 100x50 at a ratio of 1.5 gives a 150x75 pixel image.
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    if (size.isEmpty() || pixels.isEmpty())
        return QImage();
    // Null when the memory is not there, which the caller reports.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::black);
    return image;
}

void Chart::renderOn(QImage &image) const
{
    if (image.isNull())
        return;
    QPainter painter(&image);
    // Device-independent size, so the painter lays out in units of size, as on screen.
    ChartPainter(painter, *this).paint(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()));
}

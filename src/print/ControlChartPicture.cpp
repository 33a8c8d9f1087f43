/*
 * Draws a control chart into a rectangle of a page: a title, a framed plot of the run values
 * joined in time order, the centre line and both limits with their values, the values at the
 * plot's ends, dates along the time axis, and a key for the two kinds of marked point. The
 * vertical scale spans the values and all three levels, widened by 8% at each end, and the points
 * are spread evenly from the plot's left edge to its right. The painter's state is saved first and
 * restored at the end.
 */
#include "print/ControlChartPicture.h"

#include "print/RecordLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace RecordLayout;

namespace {

// Formats value with a fixed number of decimals and the given separator in place of the point;
// with 2 decimals and ",", -0.004 becomes 0 (0.004 × 100 = 0.4 < 0.5) and prints as "0,00".
QString number(double value, int decimals, const QString &separator)
{
    // A value that rounds to zero from below (a limit's sum a hair under
    // it) reads as zero, not "-0,00".
    if (std::abs(value) * std::pow(10.0, decimals) < 0.5)
        value = 0.0;
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), separator);
    return text;
}

// A point beyond a limit gets a filled diamond, a point in a run of eight an open white square,
// and any other point a small dot; a point with both flags gets the diamond, since that test comes
// first.
void drawMark(QPainter &p, QPointF at, int flags)
{
    constexpr qreal r = 2.4;
    if (flags & ControlChartPicture::BeyondLimit) {
        QPainterPath diamond;
        diamond.moveTo(at.x(), at.y() - r - 0.8);
        diamond.lineTo(at.x() + r + 0.8, at.y());
        diamond.lineTo(at.x(), at.y() + r + 0.8);
        diamond.lineTo(at.x() - r - 0.8, at.y());
        diamond.closeSubpath();
        p.fillPath(diamond, Qt::black);
    } else if (flags & ControlChartPicture::InRunOfEight) {
        p.setPen(QPen(Qt::black, 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(at, 1.3, 1.3);
    }
}

} // namespace

void drawControlChart(QPainter &p, const QRectF &rect, const ControlChartPicture &chart)
{
    p.save();
    p.setPen(Qt::black);
    p.setFont(textFont(TextFontPoints, true));
    p.drawText(QRectF(rect.left(), rect.top(), rect.width(), 12), Qt::AlignLeft | Qt::AlignVCenter, chart.title);
    const QFont small = textFont(6.5);
    p.setFont(small);
    const QFontMetricsF metrics(p.font());

    // The plot: room for the title and the unit above it, the value labels
    // on the left, the limits' names on the right, the dates and the key
    // below.
    const qreal labelWidth = 34;
    const qreal nameWidth = 58;
    const qreal above = 26;
    // For a rect 400 wide and 200 high, the plot is 308 wide (400 − 34 − 58) and 150 high (200 −
    // 26 − 24).
    const QRectF plot(rect.left() + labelWidth, rect.top() + above, rect.width() - labelWidth - nameWidth,
                      rect.height() - above - 24);
    double lo = std::min(chart.lower, chart.centre);
    double hi = std::max(chart.upper, chart.centre);
    for (const double v : chart.values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // When all values and levels are equal, the range is widened to ±1 so that yOf never divides
    // by zero.
    if (hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    const double margin = (hi - lo) * 0.08;
    lo -= margin;
    hi += margin;
    // Maps lo to the plot's bottom and hi to its top.
    const auto yOf = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    const qsizetype n = qsizetype(chart.values.size());
    const auto xOf = [&](qsizetype i) {
        // A single point sits in the middle; otherwise the first and last points touch the plot's
        // edges.
        return n <= 1 ? plot.center().x() : plot.left() + plot.width() * qreal(i) / qreal(n - 1);
    };

    p.setPen(QPen(Qt::black, 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // The centre line and the limits, each named with its value; where the
    // limits lie close to the centre (runs that hardly vary), their names
    // move apart from the centre's so that all three stay legible.
    const qreal nameHeight = 12;
    const qreal centreY = yOf(chart.centre);
    const auto level = [&](double v, Qt::PenStyle style, const QString &name, qreal nameY) {
        const qreal y = yOf(v);
        p.setPen(QPen(Qt::black, 0.6, style));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(plot.right() + 3, nameY - nameHeight / 2, nameWidth - 3, nameHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, name + QLatin1Char(' ') + number(v, chart.decimals, chart.decimalSeparator));
    };
    // The upper name sits on its own line, or at least nameHeight − 2 above the centre's name,
    // whichever is higher; the lower name does the same below. With the centre at y 100 and the
    // upper limit at 97, the upper name goes to 90.
    level(chart.upper, Qt::DashLine, chart.upperText, std::min(yOf(chart.upper), centreY - nameHeight + 2));
    level(chart.centre, Qt::SolidLine, chart.centreText, centreY);
    level(chart.lower, Qt::DashLine, chart.lowerText, std::max(yOf(chart.lower), centreY + nameHeight - 2));

    // Value labels: the plot's ends.
    p.setPen(Qt::black);
    // lo + margin and hi − margin undo the 8% padding, so the labels show the range of the values
    // and levels, or the ±1 range when that widening applied.
    for (const double v : {lo + margin, hi - margin}) {
        p.drawText(QRectF(rect.left(), yOf(v) - 6, labelWidth - 3, 12), Qt::AlignRight | Qt::AlignVCenter,
                   number(v, chart.decimals, chart.decimalSeparator));
    }
    p.drawText(QRectF(rect.left(), plot.top() - 11, labelWidth - 3, 10), Qt::AlignRight | Qt::AlignVCenter, chart.unit);

    // The runs, joined in time order.
    if (n > 1) {
        QPainterPath line;
        line.moveTo(xOf(0), yOf(chart.values[0]));
        for (qsizetype i = 1; i < n; ++i)
            line.lineTo(xOf(i), yOf(chart.values[size_t(i)]));
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
    }
    // Marks are drawn after the line, so they sit on top of it.
    for (qsizetype i = 0; i < n; ++i)
        drawMark(p, QPointF(xOf(i), yOf(chart.values[size_t(i)])), chart.flags[size_t(i)]);

    // Dates along the time axis, as many as fit.
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.setFont(small);
    if (n > 0) {
        const qreal dateWidth = metrics.horizontalAdvance(QStringLiteral("00/00/0000")) + 8;
        // Only every every-th run gets a date, so neighbouring dates are at least dateWidth apart:
        // with 50 runs, a 300-wide plot and dateWidth 48, every = ceil(48 × 49 / 300) = 8.
        const qsizetype every = std::max<qsizetype>(1, qsizetype(std::ceil(dateWidth * qreal(std::max<qsizetype>(1, n - 1))
                                                                           / std::max<qreal>(plot.width(), 1))));
        for (qsizetype i = 0; i < n; i += every) {
            const qreal x = xOf(i);
            p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 2));
            // QList::value gives an empty string for a run that has no date.
            p.drawText(QRectF(x - dateWidth / 2, plot.bottom() + 2, dateWidth, 10), Qt::AlignHCenter | Qt::AlignTop,
                       chart.dates.value(i));
        }
    }

    // The key.
    qreal x = plot.left();
    const qreal keyY = rect.bottom() - 7;
    drawMark(p, QPointF(x + 3, keyY), ControlChartPicture::BeyondLimit);
    p.setPen(Qt::black);
    p.drawText(QRectF(x + 8, keyY - 5, 200, 10), Qt::AlignLeft | Qt::AlignVCenter, chart.beyondText);
    // The second entry of the key starts after the first entry's text plus a 14-point gap.
    x += 8 + metrics.horizontalAdvance(chart.beyondText) + 14;
    drawMark(p, QPointF(x + 3, keyY), ControlChartPicture::InRunOfEight);
    p.setPen(Qt::black);
    p.drawText(QRectF(x + 8, keyY - 5, 200, 10), Qt::AlignLeft | Qt::AlignVCenter, chart.runText);
    p.restore();
}

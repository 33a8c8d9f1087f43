/*
 * Lays out and draws the over-temperature episodes as a table that begins on page 1 and goes on
 * over pages of its own. placeOnFirstPage must run before any drawing or page count: it fixes the
 * rows on page 1, the rows per later page and the number of later pages, which the draw methods
 * read.
 */
#include "print/RecordEpisodes.h"

#include "print/OverTemperatureMarks.h"
#include "print/RecordLayout.h"

#include <QPainter>

#include <algorithm>

using namespace RecordLayout;

namespace {

// Page 1's title, or the room it would take on the pages of their own, and
// the headings with the rule under them.
constexpr qreal HeadingsHeight = SectionTitleHeight + EpisodeRowHeight + 2;

} // namespace

RecordEpisodes::RecordEpisodes(const RecordDocument &record, QSizeF size) : m_record(record), m_size(size) {}

QString RecordEpisodes::continuedTitle()
{
    return tr("Over-temperature episodes (continued)");
}

// Whole rows that fit between top and the footer, never fewer than zero. With 756 points down to
// the footer and a top of 200, (756 - 200) / 10 gives 55 rows.
qsizetype RecordEpisodes::rowsBetween(qreal top) const
{
    const qreal bottom = m_size.height() - FooterHeight;
    return std::max<qsizetype>(0, qsizetype((bottom - top) / EpisodeRowHeight));
}

void RecordEpisodes::placeOnFirstPage(qreal top)
{
    m_firstTop = top;
    const qsizetype episodes = qsizetype(m_record.figures.episodes.size());
    // Page 1 takes what fits under its title and headings, but never more rows than there are
    // episodes.
    m_onFirst = std::min<qsizetype>(episodes, rowsBetween(top + HeadingsHeight));
    // At least one row per later page, so the division below never divides by zero, even when the
    // headings fill the page.
    m_perPage = std::max<qsizetype>(1, rowsBetween(TitleHeight + HeadingsHeight));
    // A ceiling division of the rows left over: 40 episodes with 12 on page 1 and 30 a page give
    // (28 + 29) / 30 = 1 page, and 12 episodes give none.
    m_pages = int((episodes - m_onFirst + m_perPage - 1) / m_perPage);
}

QString RecordEpisodes::title() const
{
    qint64 planned = 0;
    // An episode that follows a set point change counts here; the title names that count only when
    // it is above zero.
    for (const OverTemperatureEpisode &episode : m_record.figures.episodes)
        planned += episode.afterSetPointChange.has_value();
    const RecordText &text = m_record.text;
    const qint64 all = qint64(m_record.figures.episodes.size());
    return planned == 0 ? tr("Over-temperature episodes: %1").arg(text.count(all))
                        : tr("Over-temperature episodes: %1, of which %2 after the set point was lowered")
                              .arg(text.count(all), text.count(planned));
}

RecordEpisodes::Columns RecordEpisodes::columns() const
{
    // Records that span more than one day show a date with each moment, so both moment columns
    // widen.
    const qreal moment = m_record.text.manyDays() ? EpisodeMomentWithDateWidth : EpisodeMomentWidth;
    Columns c;
    // Columns start after the swatch's marks and a gap, each edge adds the previous column's
    // width, and the note runs to the right edge.
    c.from = MarkRoom + EpisodeSwatchGap;
    c.to = c.from + moment;
    c.seconds = c.to + moment;
    c.excess = c.seconds + EpisodeSecondsWidth;
    c.note = c.excess + EpisodeExcessWidth;
    return c;
}

qreal RecordEpisodes::drawHeadings(QPainter &p, qreal y, bool withTitle) const
{
    const qreal width = m_size.width();
    p.setPen(Qt::black);
    if (withTitle) {
        p.setFont(textFont(SectionTitleFontPoints, true));
        p.drawText(QRectF(0, y, width, 14), Qt::AlignLeft | Qt::AlignVCenter, title());
    }
    // The title's room is skipped even when no title is drawn, so rows start at the depth
    // HeadingsHeight counts in placeOnFirstPage.
    y += SectionTitleHeight;
    p.setFont(textFont(SmallFontPoints, true));
    const Columns c = columns();
    const auto heading = [&](qreal from, qreal to, const QString &t, int align) {
        p.drawText(QRectF(from, y, to - from, EpisodeRowHeight), align | Qt::AlignVCenter, t);
    };
    heading(c.from, c.to, tr("From"), Qt::AlignLeft);
    heading(c.to, c.seconds, tr("To"), Qt::AlignLeft);
    // Right-aligned, the seconds end a gap short of the next column.
    heading(c.seconds, c.excess - EpisodeSecondsGap, tr("Seconds"), Qt::AlignRight);
    heading(c.excess, c.note, tr("Highest"), Qt::AlignLeft);
    heading(c.note, width, tr("Note"), Qt::AlignLeft);
    p.setPen(QPen(Qt::black, 0.4));
    p.drawLine(QPointF(0, y + EpisodeRowHeight + 1), QPointF(width, y + EpisodeRowHeight + 1));
    // Rows begin 2 below the heading row, past the rule drawn 1 below it.
    return y + EpisodeRowHeight + 2;
}

void RecordEpisodes::drawRows(QPainter &p, qreal y, qsizetype from, qsizetype to) const
{
    const RecordText &text = m_record.text;
    const bool withDate = text.manyDays();
    const Columns c = columns();
    const qreal width = m_size.width();
    for (qsizetype k = from; k < to; ++k, y += EpisodeRowHeight) {
        const OverTemperatureEpisode &e = m_record.figures.episodes[size_t(k)];
        drawSwatch(p, 0, y, EpisodeRowHeight, e.level);
        p.setPen(Qt::black);
        p.setFont(textFont(SmallFontPoints));
        const auto cell = [&](qreal left, qreal right, const QString &t, int align) {
            p.drawText(QRectF(left, y, right - left, EpisodeRowHeight), align | Qt::AlignVCenter, t);
        };
        cell(c.from, c.to, text.momentText(e.first, withDate), Qt::AlignLeft);
        cell(c.to, c.seconds, text.momentText(e.last, withDate), Qt::AlignLeft);
        cell(c.seconds, c.excess - EpisodeSecondsGap, text.count(e.seconds()), Qt::AlignRight);
        cell(c.excess, c.note, QLatin1Char('+') + text.celsius(e.excess), Qt::AlignLeft);
        if (e.afterSetPointChange) {
            cell(c.note, width,
                 tr("after set point %1 → %2")
                     .arg(text.tenths(e.afterSetPointChange->from), text.celsius(e.afterSetPointChange->to)),
                 Qt::AlignLeft);
        }
    }
}

void RecordEpisodes::drawOnFirstPage(QPainter &painter) const
{
    drawRows(painter, drawHeadings(painter, m_firstTop, true), 0, m_onFirst);
}

void RecordEpisodes::drawPage(QPainter &painter, int page) const
{
    // Page n starts after page 1's rows and n full pages: with 12 on page 1 and 30 a page, page 1
    // starts at episode 42. The last page may be short.
    const qsizetype from = m_onFirst + page * m_perPage;
    const qsizetype to = std::min<qsizetype>(qsizetype(m_record.figures.episodes.size()), from + m_perPage);
    drawRows(painter, drawHeadings(painter, TitleHeight, false), from, to);
}

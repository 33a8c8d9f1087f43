#include "print/RecordRowPages.h"

#include "print/OverTemperatureMarks.h"
#include "print/RecordLayout.h"
#include "print/SignOff.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace RecordLayout;

// Where the records go: RecordColumnGroups groups a page, a date row before
// the first record of each new day and "End of record" after the last. The
// last page keeps room at its foot for the sign-off, and always holds the
// last record with them: when the rows would leave the end or the sign-off
// on a page of their own, the page before gives up a row or two.
struct RecordRowPages::Plan
{
    int rowsPerGroup = 0;
    int rowsPerGroupOnLast = 0;
    qint64 rows = 0;  // records, date rows and the end row
    int pages = 0;    // pages that hold rows; the last one the sign-off too
    qint64 rowsOnLast = 0;

    Plan(qreal height, qint64 records, int midnights)
    {
        rowsPerGroup = std::max(1, int((height - TitleHeight - FooterHeight - ColumnHeadingHeight) / RowHeight));
        rowsPerGroupOnLast = std::max(1, rowsPerGroup - int(std::ceil(SignOffHeight / RowHeight)));
        rows = records + midnights + 1;
        const qint64 full = qint64(rowsPerGroup) * RecordColumnGroups;
        const qint64 last = qint64(rowsPerGroupOnLast) * RecordColumnGroups;
        const qint64 before = rows <= last ? 0 : (rows - last + full - 1) / full;
        pages = int(before + 1);
        // The last record and the end row, at least.
        rowsOnLast = std::max(std::min<qint64>(rows, 2), rows - before * full);
    }

    // Rows a group holds on record page index (from 0), and the page holds.
    int rowsPerGroupOn(int page) const { return page == pages - 1 ? rowsPerGroupOnLast : rowsPerGroup; }
    qint64 rowsOn(int page) const
    {
        const qint64 full = qint64(rowsPerGroup) * RecordColumnGroups;
        if (page == pages - 1)
            return rowsOnLast;
        // The page before the last gives up what the last one needs.
        return page == pages - 2 ? rows - rowsOnLast - (pages - 2) * full : full;
    }
};

RecordRowPages::RecordRowPages(const RecordDocument &record, QSizeF size)
    : m_record(record), m_size(size),
      m_plan(std::make_shared<const Plan>(size.height(), record.figures.records, record.figures.midnights)),
      m_rowFont(textFont(RowFontPoints)), m_headingFont(textFont(ColumnHeadingFontPoints, true)), m_cells(m_rowFont)
{
}

int RecordRowPages::pageCount() const
{
    return m_plan->pages;
}

qreal RecordRowPages::groupWidth() const
{
    return (m_size.width() - (RecordColumnGroups - 1) * GroupGap) / RecordColumnGroups;
}

QString RecordRowPages::columnHeading(int column)
{
    switch (column) {
    case TimeColumn:
        return tr("Time");
    case RunColumn:
        return tr("Run", "column of the records: RUN or STOP");
    case PhaseColumn:
        return tr("Phase");
    case TemperatureColumn:
        return tr("Temp.\n°C");
    case SetPointColumn:
        return tr("Set p.\n°C");
    case HeaterColumn:
        return tr("Heater");
    }
    return QString();
}

void RecordRowPages::drawNextPage(PdfPages &pages)
{
    QPainter &p = pages.painter();
    const LogRecords &records = m_record.log.table->records();
    const RunFigures &figures = m_record.figures;
    const RecordText &text = m_record.text;
    const int page = m_page++;
    const qsizetype firstOnPage = m_next;
    const int rows = m_plan->rowsPerGroupOn(page);
    qint64 rowsLeft = m_plan->rowsOn(page);
    const qreal width = groupWidth();
    qreal columnX[ColumnCount + 1] = {0};
    for (int c = 0; c < ColumnCount; ++c)
        columnX[c + 1] = columnX[c] + ColumnParts[c] * width;
    const QPen rule(QColor(0x80, 0x80, 0x80), 0.3);

    for (int g = 0; g < RecordColumnGroups && rowsLeft > 0; ++g) {
        const qreal left = g * (width + GroupGap);
        const auto cell = [&](int c, qreal y) {
            return QRectF(left + columnX[c], y, columnX[c + 1] - columnX[c], RowHeight);
        };
        qreal y = TitleHeight;
        p.setFont(m_headingFont);
        p.setPen(Qt::black);
        for (int c = 0; c < ColumnCount; ++c) {
            p.drawText(QRectF(left + columnX[c], y, columnX[c + 1] - columnX[c], ColumnHeadingHeight),
                       Qt::AlignCenter | Qt::TextDontClip, columnHeading(c));
        }
        y += ColumnHeadingHeight;
        m_rules.clear();
        m_rules.append(QLineF(left, y, left + width, y));
        m_marks.clear();
        p.setFont(m_rowFont);
        // The group's texts are drawn after its coloured cells, on top.
        const auto put = [&](const QRectF &rect, QStringView t) {
            if (!m_cells.addCentred(rect, t))
                m_otherTexts.append({rect, t.toString()});
        };
        for (int row = 0; row < rows && rowsLeft > 0; ++row, --rowsLeft, y += RowHeight) {
            if (m_dateRowDue) {
                put(QRectF(left, y, width, RowHeight), text.dayText(figures.dayOf(m_next)));
                m_dateRowDue = false;
            } else if (m_next == records.size()) {
                m_otherTexts.append({QRectF(left, y, width, RowHeight), tr("End of record")});
            } else {
                drawRow(p, records[m_next], y, cell, put);
                ++m_next;
                if (m_next < records.size() && records[m_next].timeMs < records[m_next - 1].timeMs)
                    m_dateRowDue = true;
            }
            m_rules.append(QLineF(left, y + RowHeight, left + width, y + RowHeight));
        }
        p.setPen(rule);
        p.drawLines(m_rules);
        p.fillPath(m_marks, Qt::black);
        p.setPen(Qt::black);
        m_cells.draw(p);
        for (const auto &[rect, t] : std::as_const(m_otherTexts))
            p.drawText(rect, Qt::AlignCenter, t);
        m_otherTexts.clear();
    }

    // The page's heading names the dates of the records it holds.
    QString dates;
    if (m_next > firstOnPage) {
        const int firstDay = figures.dayOf(firstOnPage);
        const int lastDay = figures.dayOf(m_next - 1);
        dates = firstDay == lastDay ? tr("Records of %1").arg(text.dayText(firstDay))
                                    : tr("Records of %1 to %2").arg(text.dayText(firstDay), text.dayText(lastDay));
    }
    m_record.drawTitle(pages, dates);
    if (page == m_plan->pages - 1)
        SignOff::draw(p, m_size.width(), m_size.height() - FooterHeight, SignOff::recordRoles());
}

template<typename Cell, typename Put>
void RecordRowPages::drawRow(QPainter &painter, const LogRecord &r, qreal y, const Cell &cell, const Put &put)
{
    const RegionalFormat &format = m_record.text.format();
    const OverTemperature level = overTemperature(r.running, r.temperature, r.setPoint);
    const QRectF temperature = cell(TemperatureColumn, y);
    if (level != OverTemperature::None) {
        painter.fillRect(temperature, paperTint(level));
        addMarks(m_marks, temperature.left() + MarkInset, y, RowHeight, markCount(level));
    }
    m_text.clear();
    appendTimeOfDay(m_text, r.timeMs, format);
    put(cell(TimeColumn, y), m_text);
    put(cell(RunColumn, y), r.running ? u"RUN" : u"STOP");
    m_text.setNum(r.phase);
    put(cell(PhaseColumn, y), m_text);
    m_text.clear();
    appendTenths(m_text, r.temperature, format, false);
    put(temperature.adjusted(MarkRoom, 0, 0, 0), m_text);
    m_text.clear();
    appendTenths(m_text, r.setPoint, format, false);
    put(cell(SetPointColumn, y), m_text);
    put(cell(HeaterColumn, y), r.heater ? u"ON" : u"OFF");
}

#include "print/ReportPdf.h"

#include "core/AppError.h"
#include "core/OverTemperature.h"
#include "core/PartFile.h"
#include "core/RunFigures.h"
#include "core/WrittenFiles.h"
#include "print/CellGlyphs.h"
#include "print/PaperTimeAxis.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// One unit is one point: the layout below is in points.
constexpr int Resolution = 72;
constexpr qreal Margin = 36.0;
constexpr qreal RowHeight = 9.6;
constexpr qreal TitleHeight = 14.0;  // a page's own heading line
constexpr qreal FooterHeight = 14.0;
constexpr qreal GroupGap = 8.0;
constexpr qreal ColumnHeadingHeight = 2 * RowHeight;  // headings of two lines, the unit under the name
// The sign-off block at the foot of the last page of records.
constexpr qreal SignOffHeight = 104.0;
constexpr qreal EpisodeRowHeight = 10.0;
// The chart's own design is for about a screen's width; drawn at this
// logical size and scaled to the page, it stays vector graphics.
constexpr QSize ChartLogicalSize(1000, 420);
constexpr qreal TimeAxisHeight = 14.0;
constexpr qreal KeyHeight = 13.0;

enum Column { TimeColumn, RunColumn, PhaseColumn, TemperatureColumn, SetPointColumn, HeaterColumn, ColumnCount };
// Parts of a group's width, from the room each column's widest text needs
// at the row's font size ("00:00:00", "STOP", "120.5" after its marks,
// "OFF"); a heading a little wider than its column spills into its
// neighbours' margins.
constexpr qreal ColumnParts[ColumnCount] = {0.2164, 0.1523, 0.1202, 0.2245, 0.1523, 0.1343};
// The marks in a coloured temperature cell, left of its digits: one, two or
// three small triangles, black, which a grey copy keeps.
constexpr qreal MarkWidth = 2.6;
constexpr qreal MarkGap = 0.5;
constexpr qreal MarkRoom = 3 * MarkWidth + 2 * MarkGap + 1.5;

QFont textFont(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QPageSize pageSizeOf(PaperSize paper)
{
    return QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

QSizeF paintSize(PaperSize paper)
{
    const QSizeF page = pageSizeOf(paper).size(QPageSize::Point);
    return {page.width() - 2 * Margin, page.height() - 2 * Margin};
}

// The over-temperature colours as paper tints: light enough that black digits
// keep a contrast of 4.5:1 and more on them, and each a step darker than the
// one before, so that they stay apart on a grey copy too.
QColor paperTint(OverTemperature level)
{
    switch (level) {
    case OverTemperature::Orange:
        return QColor(0xFF, 0xE0, 0xA6);
    case OverTemperature::OrangeRed:
        return QColor(0xFF, 0xB3, 0x8A);
    case OverTemperature::Red:
        return QColor(0xFF, 0x8A, 0x8A);
    case OverTemperature::None:
        break;
    }
    return QColor();
}

int markCount(OverTemperature level)
{
    return int(level) - int(OverTemperature::None);
}

// count triangles, pointing up, from x, centred on the row at y .. y + height.
void addMarks(QPainterPath &path, qreal x, qreal y, qreal height, int count)
{
    const qreal top = y + height / 2 - MarkWidth * 0.6;
    const qreal bottom = y + height / 2 + MarkWidth * 0.6;
    for (int i = 0; i < count; ++i) {
        const qreal left = x + i * (MarkWidth + MarkGap);
        path.moveTo(left, bottom);
        path.lineTo(left + MarkWidth / 2, top);
        path.lineTo(left + MarkWidth, bottom);
        path.closeSubpath();
    }
}

// "dd/mm/yyyy hh:mm:ss UTC+hh:mm" in the time's own offset.
QString dateTimeText(const QDateTime &time, const RegionalFormat &format)
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
           + formatTimeOfDay(time.time().msecsSinceStartOfDay(), format)
           + QString::asprintf(" UTC%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

// Where the records go: RecordColumnGroups groups a page, a date row before
// the first record of each new day and "End of record" after the last. The
// last page keeps room at its foot for the sign-off, and always holds the
// last record with them: when the rows would leave the end or the sign-off
// on a page of their own, the page before gives up a row or two.
struct RecordPlan
{
    int rowsPerGroup = 0;
    int rowsPerGroupOnLast = 0;
    qint64 rows = 0;       // records, date rows and the end row
    int pages = 0;         // pages that hold rows; the last one the sign-off too
    qint64 rowsOnLast = 0;

    RecordPlan(qreal height, qint64 records, int midnights)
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

class PdfRecord
{
    Q_DECLARE_TR_FUNCTIONS(ReportPdf)

public:
    PdfRecord(QPdfWriter &writer, QPainter &painter, const ReportPdfContent &content, PaperSize paper,
              std::function<void()> checkWritten, const ReportPdfProgress &progress)
        : m_writer(writer), m_painter(painter), m_content(content), m_table(*content.table),
          m_format(content.format), m_size(paintSize(paper)),
          m_firstDate(QDate::fromString(content.preparationDate, QStringLiteral("dd/MM/yyyy"))),
          m_figures(runFigures(m_table)), m_plan(m_size.height(), m_figures.records, m_figures.midnights),
          m_checkWritten(std::move(checkWritten)), m_progress(progress)
    {
        m_hash = QString::fromLatin1(content.source.logSha256.toHex());
        m_manyDays = m_figures.midnights > 0 || m_figures.firstDay > 0;
        // Page 1 is laid out once without drawing, to know how many episodes
        // it has room for and so how many pages follow it.
        m_drawing = false;
        const qreal episodesTop = firstPage();
        m_drawing = true;
        const qsizetype episodes = qsizetype(m_figures.episodes.size());
        m_episodesOnFirst = std::min<qsizetype>(episodes, episodeRowsBetween(episodesTop));
        const qsizetype perPage = episodeRowsBetween(TitleHeight + episodeHeadingHeight());
        const qsizetype rest = episodes - m_episodesOnFirst;
        m_episodePages = int((rest + perPage - 1) / perPage);
        m_episodesPerPage = perPage;
        m_pageCount = 1 + m_episodePages + m_plan.pages;
    }

    int pageCount() const { return m_pageCount; }

    void write()
    {
        drawEpisodes(firstPage(), 0, m_episodesOnFirst);
        drawFooter();
        qsizetype nextEpisode = m_episodesOnFirst;
        for (int page = 0; page < m_episodePages; ++page) {
            startPage();
            drawTitle(tr("Over-temperature episodes (continued)"));
            const qreal top = TitleHeight;
            const qreal rowsTop = drawEpisodeHeadings(top);
            const qsizetype upTo = std::min<qsizetype>(qsizetype(m_figures.episodes.size()),
                                                       nextEpisode + m_episodesPerPage);
            drawEpisodes(rowsTop, nextEpisode, upTo);
            nextEpisode = upTo;
            drawFooter();
        }
        RecordCursor cursor;
        for (int page = 0; page < m_plan.pages; ++page) {
            startPage();
            drawRecordPage(page, cursor);
            drawFooter();
        }
    }

private:
    struct RecordCursor
    {
        qsizetype next = 0;    // the next record to draw
        bool dateRowDue = false;
    };

    void startPage()
    {
        m_checkWritten();
        if (m_progress)
            m_progress(m_page, m_pageCount);
        if (!m_writer.newPage()) {
            m_checkWritten();
            throw AppError(tr("The PDF writer could not start page %1.").arg(m_page + 1));
        }
        ++m_page;
    }

    // --- drawing that the layout pass of page 1 only measures ---

    void text(const QRectF &rect, int flags, const QString &text)
    {
        if (m_drawing)
            m_painter.drawText(rect, flags, text);
    }

    // Wrapped text in width from (x, y); returns its height.
    qreal paragraph(qreal x, qreal y, qreal width, const QString &words, int flags = Qt::AlignLeft)
    {
        const int wrap = Qt::TextWordWrap | flags;
        const QRectF bounds = QFontMetricsF(m_painter.font()).boundingRect(QRectF(x, y, width, 10000), wrap, words);
        text(QRectF(x, y, width, bounds.height()), wrap, words);
        return bounds.height();
    }

    qreal lineHeight() const { return QFontMetricsF(m_painter.font()).height() + 1; }

    // --- texts ---

    QString heading() const
    {
        return tr("Cannabis processing report \"%1\" of %2").arg(m_content.preparationName, m_content.preparationDate);
    }

    QString dayText(int day) const
    {
        if (!m_firstDate.isValid())
            return QCoreApplication::translate("ReportPdf", "day %1").arg(day + 1);
        return m_firstDate.addDays(day).toString(QStringLiteral("dd/MM/yyyy"));
    }

    QString timeText(qsizetype record) const
    {
        return formatTimeOfDay(m_table.records()[record].timeMs, m_format);
    }

    // The record's time, with its date when the run spans more than a day.
    QString momentText(qsizetype record, bool withDate) const
    {
        return withDate ? dayText(m_figures.dayOf(record)) + QLatin1Char(' ') + timeText(record) : timeText(record);
    }

    QString tenths(double value) const
    {
        QString text;
        appendTenths(text, value, m_format, false);
        return text;
    }

    QString celsius(double value) const { return tenths(value) + QStringLiteral(" \u00B0C"); }

    QString count(qint64 n) const { return formatCount(n, m_format); }

    QString duration(qint64 seconds) const
    {
        const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        return QString::number(seconds / 3600) + m_format.timeSeparator + twoDigits(seconds / 60 % 60)
               + m_format.timeSeparator + twoDigits(seconds % 60);
    }

    QString bandText(OverTemperature level) const
    {
        switch (level) {
        case OverTemperature::Orange:
            return tr("2–4 °C above the set point");
        case OverTemperature::OrangeRed:
            return tr("4–6 °C above");
        case OverTemperature::Red:
            return tr("more than 6 °C above");
        case OverTemperature::None:
            break;
        }
        return QString();
    }

    // --- the parts of every page ---

    void drawTitle(const QString &right)
    {
        QPainter &p = m_painter;
        p.setPen(Qt::black);
        p.setFont(textFont(8, true));
        const QRectF line(0, 0, m_size.width(), TitleHeight - 4);
        const QFontMetricsF metrics(p.font());
        const qreal room = line.width() - metrics.horizontalAdvance(right) - 12;
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(heading(), Qt::ElideRight, room));
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
    }

    void drawFooter()
    {
        QPainter &p = m_painter;
        p.setPen(Qt::black);
        p.setFont(textFont(7));
        const QRectF footer(0, m_size.height() - FooterHeight + 4, m_size.width(), FooterHeight - 4);
        p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, m_content.logFileName);
        p.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("SHA-256 ") + m_hash.left(12));
        p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, tr("page %1 of %2").arg(m_page).arg(m_pageCount));
    }

    // --- page 1 ---

    // Lays page 1 out, drawing it when m_drawing; returns where its list of
    // episodes begins.
    qreal firstPage()
    {
        QPainter &p = m_painter;
        const qreal width = m_size.width();
        qreal y = 0;
        p.setPen(Qt::black);
        p.setFont(textFont(13, true));
        y += paragraph(0, y, width, heading(), Qt::AlignHCenter) + 6;

        y = drawSource(y) + 6;
        // The unit of the Y axis, above its labels.
        p.setFont(textFont(7.5, true));
        text(QRectF(0, y, 40, 10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u00B0C"));
        y += 10;

        // The chart, drawn by its own painter at its logical size and scaled
        // to the page, so that it stays vector graphics.
        const qreal scale = width / ChartLogicalSize.width();
        QRectF plot(0, y, width, ChartLogicalSize.height() * scale);
        if (m_drawing) {
            p.save();
            p.translate(0, y);
            p.scale(scale, scale);
            const QRect drawn = m_content.drawChart(p, QRect(QPoint(0, 0), ChartLogicalSize));
            p.restore();
            plot = QRectF(drawn.left() * scale, y + drawn.top() * scale, drawn.width() * scale,
                          drawn.height() * scale);
        }
        y += ChartLogicalSize.height() * scale;
        if (m_drawing && m_figures.records > 1)
            drawTimeAxis(plot.left(), plot.width(), y);
        y += TimeAxisHeight;
        drawChartKey(plot.left(), y);
        y += KeyHeight + 6;

        const qreal columnWidth = (width - 16) / 2;
        const qreal left = drawSummary(0, y, columnWidth);
        const qreal right = drawLimits(columnWidth + 16, y, columnWidth);
        y = std::max(left, right) + 6;
        y = drawDataNotUsed(y) + 6;
        return drawEpisodeHeadings(y);
    }

    qreal drawSource(qreal y)
    {
        QPainter &p = m_painter;
        const RecordSource &source = m_content.source;
        p.setFont(textFont(8));
        const qreal labelWidth = 90;
        const qreal valueWidth = m_size.width() - labelWidth;
        // A path has no spaces to wrap at: it may break anywhere. Words
        // break between them.
        const auto row = [&](const QString &label, const QString &value, int wrap = Qt::TextWrapAnywhere) {
            p.setFont(textFont(8, true));
            text(QRectF(0, y, labelWidth, lineHeight()), Qt::AlignLeft | Qt::AlignTop, label);
            p.setFont(textFont(8));
            const QRectF bounds =
                QFontMetricsF(p.font()).boundingRect(QRectF(labelWidth, y, valueWidth, 10000), wrap, value);
            text(QRectF(labelWidth, y, valueWidth, bounds.height()), wrap, value);
            y += std::max(bounds.height(), lineHeight());
        };
        row(tr("Log file"), QDir::toNativeSeparators(source.logPath));
        row(tr("Size"), tr("%1 bytes").arg(count(source.logSize)));
        row(tr("Last modified"), dateTimeText(source.logModified.toLocalTime(), m_format));
        row(QStringLiteral("SHA-256"), m_hash);
        // Who made it and where, so that an auditor knows whom to ask.
        const auto known = [](const QString &value) {
            return value.isEmpty() ? tr("unknown", "a user or a computer") : value;
        };
        row(tr("Record made"),
            tr("%1 by %2 %3, user %4 on computer %5")
                .arg(dateTimeText(source.madeAt, m_format), source.program, source.version, known(source.user),
                     known(source.computer)),
            Qt::TextWordWrap);
        if (m_figures.records > 0) {
            row(tr("Run", "the run's first and last record"), tr("from %1 to %2")
                               .arg(momentText(0, true), momentText(qsizetype(m_figures.records - 1), true)));
        }
        return y;
    }

    void drawTimeAxis(qreal left, qreal width, qreal top)
    {
        PaperTimeAxis axis;
        axis.firstMs = m_figures.firstMs;
        axis.firstDay = m_figures.firstDay;
        axis.span = m_figures.records - 1;
        axis.firstDate = m_firstDate;
        axis.timeSeparator = m_format.timeSeparator;
        QPainter &p = m_painter;
        p.setPen(QPen(Qt::black, 0.5));
        p.drawLine(QPointF(left, top), QPointF(left + width, top));
        p.setFont(textFont(7.5));
        const qreal xMax = std::max(1.0, m_content.chartXMax);
        for (const TimeTick &tick : axis.ticks()) {
            const qreal x = left + width * qreal(tick.offset) / xMax;
            p.drawLine(QPointF(x, top), QPointF(x, top + 3));
            p.drawText(QRectF(x - 30, top + 3, 60, TimeAxisHeight - 3), Qt::AlignHCenter | Qt::AlignTop, tick.label);
        }
    }

    void drawChartKey(qreal x, qreal y)
    {
        QPainter &p = m_painter;
        p.setFont(textFont(7.5));
        const QFontMetricsF metrics(p.font());
        for (const ChartKeyEntry &entry : m_content.chartKey) {
            if (m_drawing) {
                if (entry.band)
                    p.fillRect(QRectF(x, y + 2, 14, 7), entry.colour);
                else
                    p.fillRect(QRectF(x, y + 4.5, 14, 2), entry.colour);
            }
            text(QRectF(x + 18, y, 200, KeyHeight - 2), Qt::AlignLeft | Qt::AlignVCenter, entry.text);
            x += 18 + metrics.horizontalAdvance(entry.text) + 14;
        }
    }

    qreal sectionTitle(qreal x, qreal y, qreal width, const QString &title)
    {
        QPainter &p = m_painter;
        p.setFont(textFont(9.5, true));
        text(QRectF(x, y, width, 14), Qt::AlignLeft | Qt::AlignVCenter, title);
        p.setFont(textFont(8));
        return y + 15;
    }

    qreal drawSummary(qreal x, qreal y, qreal width)
    {
        const RunFigures &run = m_figures;
        y = sectionTitle(x, y, width, tr("Run summary"));
        const qreal line = lineHeight();
        const qreal valueWidth = 95;
        const auto row = [&](const QString &label, const QString &value, qreal indent = 0) {
            const qreal height = paragraph(x + indent, y, width - valueWidth - 4 - indent, label);
            text(QRectF(x + width - valueWidth, y, valueWidth, line), Qt::AlignRight | Qt::AlignTop, value);
            y += std::max(height, line);
        };
        row(tr("Records"), count(run.records));
        if (run.records > 0) {
            const qsizetype last = qsizetype(run.records - 1);
            row(tr("Duration (h:mm:ss)"), duration(run.records - 1));
            row(tr("First record"), momentText(0, true));
            row(tr("Last record"), momentText(last, true));
        }
        row(tr("Seconds in phase 1"), count(run.phase1));
        row(tr("Seconds in phase 2"), count(run.phase2));
        if (run.records > 0) {
            row(tr("Lowest temperature"), celsius(run.lowest));
            row(tr("Highest temperature"), celsius(run.highest));
        }
        y += 2;
        y += paragraph(x, y, width, tr("Seconds while running, each in its highest band:"));
        // The seconds that follow a lowered set point are the change's doing,
        // most often a planned step: told apart in each band.
        for (const OverTemperature level : {OverTemperature::Orange, OverTemperature::OrangeRed, OverTemperature::Red}) {
            const int band = markCount(level) - 1;
            row(bandText(level), count(run.over[band]));
            row(tr("of which after a lowered set point"), count(run.overAfterLowering[band]), 10);
        }
        if (run.records > 0) {
            QString share;
            appendPercentTenths(share, run.heaterOn, run.records, m_format);
            row(tr("Heater on, share of the time"), share + QStringLiteral(" %"));
        }
        return y;
    }

    // A swatch of the level's tint with its marks.
    void drawSwatch(qreal x, qreal y, qreal height, OverTemperature level)
    {
        if (!m_drawing)
            return;
        QPainter &p = m_painter;
        const QRectF swatch(x, y + 1, MarkRoom + 2, height - 2);
        p.fillRect(swatch, paperTint(level));
        QPainterPath marks;
        addMarks(marks, x + 1.5, y, height, markCount(level));
        p.fillPath(marks, Qt::black);
    }

    qreal drawLimits(qreal x, qreal y, qreal width)
    {
        y = sectionTitle(x, y, width, tr("Limits and marks"));
        y += paragraph(x, y, width,
                       tr("While the machine runs, a record whose temperature is more than 2, 4 or 6 °C above "
                          "its own set point is marked and coloured, by the highest limit it passes, as the grid "
                          "colours it:"));
        const qreal line = lineHeight();
        for (const OverTemperature level : {OverTemperature::Orange, OverTemperature::OrangeRed, OverTemperature::Red}) {
            drawSwatch(x, y, line, level);
            paragraph(x + MarkRoom + 8, y, width - MarkRoom - 8, bandText(level));
            y += line;
        }
        y += 4;
        y = sectionTitle(x, y, width, tr("Set points while running"));
        if (m_figures.setPointsWhileRunning.empty())
            y += paragraph(x, y, width, tr("none"));
        for (const PhaseSetPoints &phase : m_figures.setPointsWhileRunning) {
            QStringList values;
            for (const double setPoint : phase.setPoints)
                values << celsius(setPoint);
            QString list = values.join(QStringLiteral(", "));
            if (phase.more)
                list = tr("%1 and others").arg(list);
            y += paragraph(x, y, width, tr("Phase %1: %2").arg(phase.phase).arg(list));
        }
        return y;
    }

    // "line 5" or "lines 5, 9, 14", and how many more there are.
    QString lineNumbers(const UnusedLines::Group &group, UnusedLines::Kind kind) const
    {
        QStringList numbers;
        for (const UnusedLines::Line &line : group.first) {
            QString number = count(line.number);
            if (kind == UnusedLines::Kind::SecondStart) {
                const QString next = line.recordsBefore < m_figures.records
                                         ? tr("the next record is timed %1")
                                               .arg(momentText(qsizetype(line.recordsBefore), m_manyDays))
                                         : tr("no record follows");
                number = tr("%1 (%2; %3)", "a further start line: its number, its date and time, the next record")
                             .arg(number, line.startText, next);
            }
            numbers << number;
        }
        QString list = group.count == 1 ? tr("line %1").arg(numbers.join(QString()))
                                        : tr("lines %1").arg(numbers.join(QStringLiteral(", ")));
        if (group.count > numbers.size())
            list = tr("%1 and %2 more").arg(list, count(group.count - numbers.size()));
        return list;
    }

    QString unusedKindText(UnusedLines::Kind kind) const
    {
        switch (kind) {
        case UnusedLines::Kind::DataNotRead:
            return tr("Data lines that could not be read, skipped (%1): %2.");
        case UnusedLines::Kind::DataBeforeStart:
            return tr("Data lines before the start line, which give no record (%1): %2.");
        case UnusedLines::Kind::NotData:
            return tr("Lines that are not data lines (%1): %2.");
        case UnusedLines::Kind::SecondStart:
            return tr("Further start lines, where the machine restarted (%1): %2.");
        case UnusedLines::Kind::OtherName:
            return tr("Name lines not used (%1): %2.");
        }
        return QString();
    }

    QString textCutText(const TextCut &cut) const
    {
        if (cut.bytesAfter == 0)
            return tr("The text ends at a NUL character in line %1, the file's last byte.").arg(count(cut.line));
        if (cut.onlyPadding) {
            return tr("The text ends at a NUL character in line %1; the %2 bytes after it are padding (NULs and "
                      "white space).")
                .arg(count(cut.line), count(cut.bytesAfter));
        }
        return tr("The text ends at a NUL character in line %1: the %2 bytes after it were not read, and they hold "
                  "more than padding.")
            .arg(count(cut.line), count(cut.bytesAfter));
    }

    // Everything of the log that no record shows, or one line saying that
    // nothing was left out.
    qreal drawDataNotUsed(qreal y)
    {
        const qreal width = m_size.width();
        const UnusedLines &unused = m_content.unused;
        const bool dateIsNoDate = !m_firstDate.isValid() && !m_content.preparationDate.isEmpty();
        if (unused.total() == 0 && !m_content.cut && !dateIsNoDate)
            return sectionTitle(0, y, width, tr("Data not used: none"));
        y = sectionTitle(0, y, width, tr("Data not used"));
        for (int k = 0; k < UnusedLines::KindCount; ++k) {
            const auto kind = UnusedLines::Kind(k);
            const UnusedLines::Group &group = unused[kind];
            if (group.count > 0)
                y += paragraph(0, y, width, unusedKindText(kind).arg(count(group.count), lineNumbers(group, kind)));
        }
        if (m_content.cut)
            y += paragraph(0, y, width, textCutText(*m_content.cut));
        if (dateIsNoDate) {
            y += paragraph(0, y, width,
                           tr("The start date %1 is not a calendar date: the record pages number the days instead "
                              "of dating them.")
                               .arg(m_content.preparationDate));
        }
        y += paragraph(0, y, width,
                       tr("Record times are the start line's time plus one second per record read: they follow the "
                          "count of records, not the lines of the log."));
        return y;
    }

    // --- the episodes ---

    qreal episodeHeadingHeight() const { return 15 + EpisodeRowHeight + 2; }

    qsizetype episodeRowsBetween(qreal top) const
    {
        const qreal bottom = m_size.height() - FooterHeight;
        return std::max<qsizetype>(0, qsizetype((bottom - top) / EpisodeRowHeight));
    }

    // The episodes' title (on page 1) or nothing, and the table's headings;
    // returns where the rows begin.
    qreal drawEpisodeHeadings(qreal y)
    {
        QPainter &p = m_painter;
        const qreal width = m_size.width();
        if (m_page <= 1) {
            qint64 planned = 0;
            for (const OverTemperatureEpisode &episode : m_figures.episodes)
                planned += episode.afterSetPointChange.has_value();
            const qint64 all = qint64(m_figures.episodes.size());
            y = sectionTitle(0, y, width,
                             planned == 0 ? tr("Over-temperature episodes: %1").arg(count(all))
                                          : tr("Over-temperature episodes: %1, of which %2 after the set point was "
                                               "lowered")
                                                .arg(count(all), count(planned)));
        } else {
            y += 15;
        }
        p.setFont(textFont(7.5, true));
        const EpisodeColumns c = episodeColumns();
        const auto heading = [&](qreal from, qreal to, const QString &t, int align) {
            text(QRectF(from, y, to - from, EpisodeRowHeight), align | Qt::AlignVCenter, t);
        };
        heading(c.from, c.to, tr("From"), Qt::AlignLeft);
        heading(c.to, c.seconds, tr("To"), Qt::AlignLeft);
        heading(c.seconds, c.excess - 8, tr("Seconds"), Qt::AlignRight);
        heading(c.excess, c.note, tr("Highest"), Qt::AlignLeft);
        heading(c.note, width, tr("Note"), Qt::AlignLeft);
        if (m_drawing) {
            p.setPen(QPen(Qt::black, 0.4));
            p.drawLine(QPointF(0, y + EpisodeRowHeight + 1), QPointF(width, y + EpisodeRowHeight + 1));
        }
        return y + EpisodeRowHeight + 2;
    }

    struct EpisodeColumns
    {
        qreal from, to, seconds, excess, note;
    };

    EpisodeColumns episodeColumns() const
    {
        const qreal moment = m_manyDays ? 88 : 48;
        EpisodeColumns c;
        c.from = MarkRoom + 8;
        c.to = c.from + moment;
        c.seconds = c.to + moment;
        c.excess = c.seconds + 52;
        c.note = c.excess + 48;
        return c;
    }

    void drawEpisodes(qreal y, qsizetype from, qsizetype to)
    {
        QPainter &p = m_painter;
        p.setPen(Qt::black);
        p.setFont(textFont(7.5));
        const EpisodeColumns c = episodeColumns();
        const qreal width = m_size.width();
        for (qsizetype k = from; k < to; ++k, y += EpisodeRowHeight) {
            const OverTemperatureEpisode &e = m_figures.episodes[size_t(k)];
            drawSwatch(0, y, EpisodeRowHeight, e.level);
            const auto cell = [&](qreal left, qreal right, const QString &t, int align) {
                p.drawText(QRectF(left, y, right - left, EpisodeRowHeight), align | Qt::AlignVCenter, t);
            };
            cell(c.from, c.to, momentText(e.first, m_manyDays), Qt::AlignLeft);
            cell(c.to, c.seconds, momentText(e.last, m_manyDays), Qt::AlignLeft);
            cell(c.seconds, c.excess - 8, count(e.seconds()), Qt::AlignRight);
            cell(c.excess, c.note, QLatin1Char('+') + celsius(e.excess), Qt::AlignLeft);
            if (e.afterSetPointChange) {
                cell(c.note, width, tr("after set point %1 → %2").arg(tenths(e.afterSetPointChange->from),
                                                                            celsius(e.afterSetPointChange->to)),
                     Qt::AlignLeft);
            }
        }
    }

    // --- the records ---

    qreal groupWidth() const { return (m_size.width() - (RecordColumnGroups - 1) * GroupGap) / RecordColumnGroups; }

    QString columnHeading(int column) const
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

    void drawRecordPage(int page, RecordCursor &cursor)
    {
        QPainter &p = m_painter;
        const LogRecords &records = m_table.records();
        const qsizetype firstOnPage = cursor.next;
        const int rows = m_plan.rowsPerGroupOn(page);
        qint64 rowsLeft = m_plan.rowsOn(page);
        const qreal width = groupWidth();
        qreal columnX[ColumnCount + 1] = {0};
        for (int c = 0; c < ColumnCount; ++c)
            columnX[c + 1] = columnX[c] + ColumnParts[c] * width;
        const QPen rule(QColor(0x80, 0x80, 0x80), 0.3);
        const bool lastPage = page == m_plan.pages - 1;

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
                if (cursor.dateRowDue) {
                    put(QRectF(left, y, width, RowHeight), dayText(m_figures.dayOf(cursor.next)));
                    cursor.dateRowDue = false;
                } else if (cursor.next == records.size()) {
                    m_otherTexts.append({QRectF(left, y, width, RowHeight), tr("End of record")});
                } else {
                    drawRecordRow(records[cursor.next], y, cell, put);
                    ++cursor.next;
                    if (cursor.next < records.size() && records[cursor.next].timeMs < records[cursor.next - 1].timeMs)
                        cursor.dateRowDue = true;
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
        if (cursor.next > firstOnPage) {
            const int firstDay = m_figures.dayOf(firstOnPage);
            const int lastDay = m_figures.dayOf(cursor.next - 1);
            dates = firstDay == lastDay ? tr("Records of %1").arg(dayText(firstDay))
                                        : tr("Records of %1 to %2").arg(dayText(firstDay), dayText(lastDay));
        }
        drawTitle(dates);
        if (lastPage)
            drawSignOff();
    }

    template<typename Cell, typename Put>
    void drawRecordRow(const LogRecord &r, qreal y, const Cell &cell, const Put &put)
    {
        const OverTemperature level = overTemperature(r.running, r.temperature, r.setPoint);
        const QRectF temperature = cell(TemperatureColumn, y);
        if (level != OverTemperature::None) {
            m_painter.fillRect(temperature, paperTint(level));
            addMarks(m_marks, temperature.left() + 1.5, y, RowHeight, markCount(level));
        }
        m_text.clear();
        appendTimeOfDay(m_text, r.timeMs, m_format);
        put(cell(TimeColumn, y), m_text);
        put(cell(RunColumn, y), r.running ? u"RUN" : u"STOP");
        m_text.setNum(r.phase);
        put(cell(PhaseColumn, y), m_text);
        m_text.clear();
        appendTenths(m_text, r.temperature, m_format, false);
        put(temperature.adjusted(MarkRoom, 0, 0, 0), m_text);
        m_text.clear();
        appendTenths(m_text, r.setPoint, m_format, false);
        put(cell(SetPointColumn, y), m_text);
        put(cell(HeaterColumn, y), r.heater ? u"ON" : u"OFF");
    }

    void drawSignOff()
    {
        QPainter &p = m_painter;
        const qreal width = m_size.width();
        qreal y = m_size.height() - FooterHeight - SignOffHeight + 8;
        p.setPen(Qt::black);
        p.setFont(textFont(9.5, true));
        p.drawText(QRectF(0, y, width, 14), Qt::AlignLeft | Qt::AlignVCenter, tr("Sign-off"));
        y += 18;
        p.setFont(textFont(8));
        const QString roles[] = {tr("Performed by"), tr("Reviewed by"), tr("Approved by")};
        const QString fields[] = {tr("Name"), tr("Signature"), tr("Date")};
        const qreal roleWidth = 80;
        const qreal fieldWidth = (width - roleWidth) / 3;
        p.setPen(QPen(Qt::black, 0.5));
        for (const QString &role : roles) {
            y += 16;
            p.drawText(QRectF(0, y - 12, roleWidth, 12), Qt::AlignLeft | Qt::AlignBottom, role);
            for (int f = 0; f < 3; ++f) {
                const qreal x = roleWidth + f * fieldWidth;
                p.drawText(QRectF(x, y - 12, fieldWidth, 12), Qt::AlignLeft | Qt::AlignBottom, fields[f]);
                const qreal labelEnd = x + QFontMetricsF(p.font()).horizontalAdvance(fields[f]) + 4;
                p.drawLine(QPointF(labelEnd, y), QPointF(x + fieldWidth - 10, y));
            }
            y += 8;
        }
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    const ReportPdfContent &m_content;
    const LogTable &m_table;
    const RegionalFormat &m_format;
    QSizeF m_size;
    QDate m_firstDate;
    RunFigures m_figures;
    RecordPlan m_plan;
    std::function<void()> m_checkWritten;
    const ReportPdfProgress &m_progress;
    QString m_hash;
    bool m_manyDays = false;
    bool m_drawing = true;
    int m_page = 1;
    int m_pageCount = 1;
    qsizetype m_episodesOnFirst = 0;
    qsizetype m_episodesPerPage = 1;
    int m_episodePages = 0;
    // Kept from page to page: the record pages are most of the work.
    QFont m_rowFont = textFont(6.5);
    QFont m_headingFont = textFont(5.5, true);
    CellGlyphs m_cells{m_rowFont};
    QList<std::pair<QRectF, QString>> m_otherTexts;
    QList<QLineF> m_rules;
    QPainterPath m_marks;
    QString m_text;
};

// The time the PDF writer will put in the document's information when the
// painter begins, which PDF/A wants the XMP metadata to repeat to the
// second: taken at the start of a second, so that the writer's own clock
// reading, a moment later, falls in the same one.
QDateTime creationTime()
{
    QDateTime now = QDateTime::currentDateTime();
    const int left = 1000 - now.time().msec();
    if (left < 200) {
        QThread::msleep(ulong(left));
        now = QDateTime::currentDateTime();
    }
    return now.addMSecs(-now.time().msec());
}

} // namespace

void writeReportPdf(const QString &path, const ReportPdfContent &content, PaperSize paper, ExistingFile existing,
                    const ReportPdfProgress &progress)
{
    const auto alreadyExists = [&path] {
        return AppError(QCoreApplication::translate("ReportPdf", "The file \"%1\" already exists.")
                            .arg(QDir::toNativeSeparators(path)));
    };
    // Said at once rather than after the whole record is drawn. Only the
    // commit below is sure never to overwrite: a file may appear meanwhile.
    if (existing == ExistingFile::Kept && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        throw alreadyExists();
    // Written beside its name and given it only once whole: a failure, a
    // full disk or a kill never leaves a cut-off record under the name.
    PartFile part(path);
    int pages = 0;
    {
        const QString title = QCoreApplication::translate("ReportPdf", "Cannabis processing report \"%1\" of %2 (%3)")
                                  .arg(content.preparationName, content.preparationDate, content.logFileName);
        const QString creator = content.source.program;
        QPdfWriter writer(&part.device());
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(pageSizeOf(paper), QPageLayout::Portrait,
                                         QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point));
        writer.setTitle(title);
        writer.setCreator(creator);

        ReportPdfContent record = content;
        record.source.madeAt = creationTime();
        writer.setDocumentXmpMetadata(recordXmp(record.source, title, creator,
                                                QStringLiteral("Qt ") + QLatin1String(qVersion()),
                                                record.source.madeAt));
        QPainter painter;
        if (!painter.begin(&writer)) {
            part.throwIfWriteFailed();
            throw AppError(cannotWriteText(path, QCoreApplication::translate("ReportPdf", "The PDF writer could not start.")));
        }
        auto endPainter = qScopeGuard([&painter] { painter.end(); });
        // QPdfWriter says nothing of a device that fails: a full disk shows
        // only as a page that could not start, or not at all. The device's
        // own reason, when it has one, is the error.
        try {
            PdfRecord pdf(writer, painter, record, paper, [&part] { part.throwIfWriteFailed(); }, progress);
            pages = pdf.pageCount();
            pdf.write();
        } catch (...) {
            part.throwIfWriteFailed();
            throw;
        }
        endPainter.dismiss();
        painter.end();
        part.throwIfWriteFailed();
    }
    if (existing == ExistingFile::Replaced)
        part.commitReplacing(path);
    else if (!part.commitAs(path))
        throw alreadyExists();
    if (progress)
        progress(pages, pages);
}

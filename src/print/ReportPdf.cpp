#include "print/ReportPdf.h"

#include "core/AppError.h"
#include "core/OverTemperature.h"
#include "core/PartFile.h"
#include "core/RunSummary.h"
#include "core/uRoutines.h"
#include "print/CellGlyphs.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// One unit is one point: the layout below is in points.
constexpr int Resolution = 72;
constexpr qreal Margin = 36.0;
constexpr qreal RowHeight = 9.6;
constexpr qreal TitleHeight = 14.0;  // the page's own heading line
constexpr qreal FooterHeight = 14.0;
constexpr qreal GroupGap = 8.0;
// The page's column widths, as parts of a group: the time and the numbers
// get the room their text needs at the row's font size.
constexpr qreal ColumnParts[6] = {0.25, 0.14, 0.11, 0.17, 0.18, 0.15};
// The page's headings, shortened to fit the narrow columns.
const char *const ColumnHeadings[6] = {"Time", "Run", "Fase", "Temp.", "Set p.", "Risc."};
// The chart's own design is for about a screen's width; drawn at this
// logical size and scaled to the page, its labels stay readable on paper.
constexpr QSize ChartLogicalSize(1000, 540);
constexpr qreal TimeAxisHeight = 16.0;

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

int rowsPerGroup(PaperSize paper)
{
    return int((paintSize(paper).height() - TitleHeight - FooterHeight - RowHeight) / RowHeight);
}

QString hoursMinutesSeconds(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString tenthsText(double value, const RegionalFormat &format)
{
    QString text;
    appendTenths(text, value, format, false);
    return text;
}

// The calendar day of the run's day index: the header's date, and one more
// each time the run passes midnight; "day n" when the header has no date.
QString dayText(const QDate &first, int day)
{
    if (!first.isValid())
        return QStringLiteral("day %1").arg(day + 1);
    return first.addDays(day).toString(QStringLiteral("dd/MM/yyyy"));
}

// A run of consecutive coloured records.
struct Episode
{
    qsizetype first = 0;
    qsizetype last = 0;
    double excess = 0.0;
    OverTemperature level = OverTemperature::None;
};

struct RunFacts
{
    std::vector<Episode> episodes;
    // 1 when the first record already lies past a midnight: the parser
    // times each record a second after the one before, and the first a
    // second after the header's time, so a first record before 00:00:01
    // follows a header of 23:59:59 on the day before.
    int firstDay = 0;
    int lastDay = 0;  // midnights passed between the first record and the last
};

RunFacts runFacts(const LogTable &table)
{
    RunFacts facts;
    const LogRecords &records = table.records();
    if (records.size() > 0 && records[0].timeMs < 1000)
        facts.firstDay = 1;
    bool inside = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const LogRecord &r = records[i];
        if (i > 0 && r.timeMs < records[i - 1].timeMs)
            ++facts.lastDay;
        const OverTemperature level = overTemperature(r.stato, r.temperatura, r.setPoint);
        if (level == OverTemperature::None) {
            inside = false;
            continue;
        }
        if (!inside)
            facts.episodes.push_back({i, i, r.temperatura - r.setPoint, level});
        inside = true;
        Episode &e = facts.episodes.back();
        e.last = i;
        e.excess = std::max(e.excess, r.temperatura - r.setPoint);
        e.level = std::max(e.level, level);
    }
    return facts;
}

class PdfRecord
{
public:
    PdfRecord(QPdfWriter &writer, QPainter &painter, const ReportPdfContent &content, PaperSize paper)
        : m_writer(writer), m_painter(painter), m_content(content), m_table(*content.table),
          m_size(paintSize(paper)), m_rows(rowsPerGroup(paper)),
          m_firstDate(QDate::fromString(content.dataPreparazione, QStringLiteral("dd/MM/yyyy"))),
          m_facts(runFacts(m_table))
    {
        const qint64 rows = m_table.RecordCount() + m_facts.lastDay;
        const qint64 perPage = qint64(m_rows) * RecordColumnGroups;
        m_pageCount = 1 + int((rows + perPage - 1) / perPage);
    }

    void write()
    {
        drawFirstPage();
        qsizetype next = 0;
        int day = m_facts.firstDay;
        bool dateRowDue = false;
        for (int page = 2; page <= m_pageCount; ++page) {
            if (!m_writer.newPage())
                throw AppError(QStringLiteral("The PDF writer could not start page %1.").arg(page));
            drawRecordPage(page, next, day, dateRowDue);
        }
    }

private:
    qreal groupWidth() const { return (m_size.width() - (RecordColumnGroups - 1) * GroupGap) / RecordColumnGroups; }

    void drawFooter(int page)
    {
        QPainter &p = m_painter;
        p.setPen(Qt::black);
        p.setFont(textFont(7));
        const QRectF footer(0, m_size.height() - FooterHeight + 4, m_size.width(), FooterHeight - 4);
        p.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, m_content.logFileName);
        p.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("page %1 of %2").arg(page).arg(m_pageCount));
    }

    QString heading() const
    {
        return QStringLiteral("Report lavorazione cannabis \"%1\" del %2")
            .arg(m_content.nomePreparazione, m_content.dataPreparazione);
    }

    void drawFirstPage()
    {
        QPainter &p = m_painter;
        const RegionalFormat &format = m_content.format;
        const LogRecords &records = m_table.records();
        const qsizetype count = records.size();
        qreal y = 0;
        p.setPen(Qt::black);
        p.setFont(textFont(14, true));
        p.drawText(QRectF(0, y, m_size.width(), 20), Qt::AlignCenter, heading());
        y += 26;
        p.setFont(textFont(9));
        const qreal line = QFontMetricsF(p.font()).height() + 1;
        p.drawText(QPointF(0, y + line - 3), QStringLiteral("Log: %1").arg(m_content.logFileName));
        y += line;
        if (count > 0) {
            p.drawText(QPointF(0, y + line - 3),
                       QStringLiteral("From %1 %2 to %3 %4")
                           .arg(dayText(m_firstDate, m_facts.firstDay), formatTimeOfDay(records[0].timeMs, format),
                                dayText(m_firstDate, m_facts.firstDay + m_facts.lastDay),
                                formatTimeOfDay(records[count - 1].timeMs, format)));
        }
        y += line + 6;

        // The chart, drawn by its own painter at its logical size and scaled
        // to the page, so that it stays vector graphics.
        const qreal scale = m_size.width() / ChartLogicalSize.width();
        p.save();
        p.translate(0, y);
        p.scale(scale, scale);
        const QRect plot = m_content.drawChart(p, QRect(QPoint(0, 0), ChartLogicalSize));
        p.restore();
        const QRectF plotOnPage(plot.left() * scale, y + plot.top() * scale, plot.width() * scale,
                                plot.height() * scale);
        y += ChartLogicalSize.height() * scale;
        if (count > 1)
            drawTimeAxis(plotOnPage.left(), plotOnPage.width(), y, records[0].timeMs);
        y += TimeAxisHeight + 10;

        y = drawSummary(y);
        drawEpisodes(y + 8);
        drawFooter(1);
    }

    // Ticks every whole step of clock time, at most a dozen, labelled hh:mm.
    void drawTimeAxis(qreal left, qreal width, qreal top, qint32 firstMs)
    {
        static const int Steps[] = {60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
        const qint64 span = m_table.RecordCount() - 1;
        int step = Steps[std::size(Steps) - 1];
        for (const int s : Steps) {
            if (span / s <= 12) {
                step = s;
                break;
            }
        }
        QPainter &p = m_painter;
        p.setPen(QPen(Qt::black, 0.5));
        p.drawLine(QPointF(left, top), QPointF(left + width, top));
        p.setFont(textFont(6.5));
        const qint64 firstSecond = firstMs / 1000;
        const qreal xMax = std::max(1.0, m_content.chartXMax);
        for (qint64 i = (step - firstSecond % step) % step; i <= span; i += step) {
            const qreal x = left + width * qreal(i) / xMax;
            p.drawLine(QPointF(x, top), QPointF(x, top + 3));
            const qint64 clock = (firstSecond + i) % 86400;
            const QString label = QStringLiteral("%1%2%3")
                                      .arg(clock / 3600, 2, 10, QLatin1Char('0'))
                                      .arg(m_content.format.timeSeparator)
                                      .arg(clock / 60 % 60, 2, 10, QLatin1Char('0'));
            p.drawText(QRectF(x - 20, top + 3, 40, TimeAxisHeight - 3), Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }

    qreal drawSummary(qreal y)
    {
        // The numbers of --summary, each with its words.
        const QStringList f = runSummaryFigures(m_table);
        const qint64 count = m_table.RecordCount();
        const QString rows[][2] = {
            {QStringLiteral("Records"), f[0]},
            {QStringLiteral("Duration"), count > 0 ? hoursMinutesSeconds(count - 1) : QString()},
            {QStringLiteral("First and last record"), f[1] + QStringLiteral(" - ") + f[2]},
            {QStringLiteral("Seconds in phase 1"), f[3]},
            {QStringLiteral("Seconds in phase 2"), f[4]},
            {QStringLiteral("Lowest temperature (\u00B0C)"), f[5]},
            {QStringLiteral("Highest temperature (\u00B0C)"), f[6]},
            {QStringLiteral("Seconds over the set point by more than 2 \u00B0C"), f[7]},
            {QStringLiteral("Seconds over the set point by more than 4 \u00B0C"), f[8]},
            {QStringLiteral("Seconds over the set point by more than 6 \u00B0C"), f[9]},
            {QStringLiteral("Heater on (%)"), f[10]},
        };
        QPainter &p = m_painter;
        p.setPen(Qt::black);
        p.setFont(textFont(10, true));
        p.drawText(QPointF(0, y + 10), QStringLiteral("Run summary"));
        y += 16;
        p.setFont(textFont(8.5));
        const qreal line = QFontMetricsF(p.font()).height() + 1;
        for (const auto &row : rows) {
            p.drawText(QRectF(0, y, 260, line), Qt::AlignLeft | Qt::AlignVCenter, row[0]);
            p.drawText(QRectF(260, y, 80, line), Qt::AlignRight | Qt::AlignVCenter, row[1]);
            y += line;
        }
        return y;
    }

    void drawEpisodes(qreal y)
    {
        QPainter &p = m_painter;
        const RegionalFormat &format = m_content.format;
        const LogRecords &records = m_table.records();
        const auto &episodes = m_facts.episodes;
        p.setPen(Qt::black);
        p.setFont(textFont(10, true));
        p.drawText(QPointF(0, y + 10), QStringLiteral("Over-temperature episodes: %1").arg(episodes.size()));
        y += 16;
        p.setFont(textFont(8));
        const qreal line = QFontMetricsF(p.font()).height() + 1;
        const qreal bottom = m_size.height() - FooterHeight - line;
        const int columns = 2;
        const qreal columnWidth = m_size.width() / columns;
        const int perColumn = std::max(1, int((bottom - y) / line));
        const qsizetype room = qsizetype(perColumn) * columns;
        const qsizetype shown = qsizetype(episodes.size()) > room ? room - 1 : qsizetype(episodes.size());
        for (qsizetype k = 0; k < shown; ++k) {
            const Episode &e = episodes[size_t(k)];
            const qreal x = columnWidth * qreal(k / perColumn);
            const qreal top = y + line * qreal(k % perColumn);
            p.fillRect(QRectF(x, top + 1.5, 10, line - 3), QColor(QString(overTemperatureColour(e.level))));
            p.drawText(QRectF(x + 14, top, columnWidth - 14, line), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1 - %2, %3 s, up to +%4 \u00B0C")
                           .arg(formatTimeOfDay(records[e.first].timeMs, format), formatTimeOfDay(records[e.last].timeMs, format))
                           .arg(e.last - e.first + 1)
                           .arg(tenthsText(e.excess, format)));
        }
        if (shown < qsizetype(episodes.size())) {
            const qreal x = columnWidth * qreal(shown / perColumn);
            const qreal top = y + line * qreal(shown % perColumn);
            p.drawText(QRectF(x + 14, top, columnWidth - 14, line), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("and %1 more: see the coloured records").arg(qsizetype(episodes.size()) - shown));
        }
    }

    void drawRecordPage(int page, qsizetype &next, int &day, bool &dateRowDue)
    {
        QPainter &p = m_painter;
        const RegionalFormat &format = m_content.format;
        const LogRecords &records = m_table.records();
        p.setPen(Qt::black);
        p.setFont(textFont(8, true));
        p.drawText(QRectF(0, 0, m_size.width(), TitleHeight - 4), Qt::AlignLeft | Qt::AlignVCenter, heading());

        const qreal width = groupWidth();
        qreal columnX[7] = {0};
        for (int c = 0; c < 6; ++c)
            columnX[c + 1] = columnX[c] + ColumnParts[c] * width;
        const QPen rule(QColor(0x80, 0x80, 0x80), 0.3);

        for (int g = 0; g < RecordColumnGroups && next < records.size(); ++g) {
            const qreal left = g * (width + GroupGap);
            const auto cell = [&](int c, qreal y) {
                return QRectF(left + columnX[c], y, columnX[c + 1] - columnX[c], RowHeight);
            };
            qreal y = TitleHeight;
            p.setFont(m_headingFont);
            p.setPen(Qt::black);
            for (int c = 0; c < 6; ++c)
                p.drawText(cell(c, y), Qt::AlignCenter | Qt::TextDontClip, QLatin1String(ColumnHeadings[c]));
            y += RowHeight;
            m_rules.clear();
            m_rules.append(QLineF(left, y, left + width, y));
            p.setFont(m_rowFont);
            // The group's texts are drawn after its coloured cells, on top.
            const auto text = [&](const QRectF &rect, QStringView t) {
                if (!m_cells.addCentred(rect, t))
                    m_otherTexts.append({rect, t.toString()});
            };
            for (int row = 0; row < m_rows && next < records.size(); ++row, y += RowHeight) {
                if (dateRowDue) {
                    text(QRectF(left, y, width, RowHeight), dayText(m_firstDate, day));
                    dateRowDue = false;
                } else {
                    const LogRecord &r = records[next];
                    const QLatin1String colour =
                        overTemperatureColour(overTemperature(r.stato, r.temperatura, r.setPoint));
                    if (!colour.isEmpty())
                        p.fillRect(cell(3, y), QColor(QString(colour)));
                    m_text.clear();
                    appendTimeOfDay(m_text, r.timeMs, format);
                    text(cell(0, y), m_text);
                    text(cell(1, y), r.stato ? u"RUN" : u"STOP");
                    m_text.setNum(r.fase);
                    text(cell(2, y), m_text);
                    m_text.clear();
                    appendTenths(m_text, r.temperatura, format, false);
                    text(cell(3, y), m_text);
                    m_text.clear();
                    appendTenths(m_text, r.setPoint, format, false);
                    text(cell(4, y), m_text);
                    text(cell(5, y), r.heater ? u"ON" : u"OFF");
                    ++next;
                    if (next < records.size() && records[next].timeMs < r.timeMs) {
                        ++day;
                        dateRowDue = true;
                    }
                }
                m_rules.append(QLineF(left, y + RowHeight, left + width, y + RowHeight));
            }
            p.setPen(rule);
            p.drawLines(m_rules);
            p.setPen(Qt::black);
            m_cells.draw(p);
            for (const auto &[rect, t] : std::as_const(m_otherTexts))
                p.drawText(rect, Qt::AlignCenter, t);
            m_otherTexts.clear();
        }
        drawFooter(page);
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    const ReportPdfContent &m_content;
    const LogTable &m_table;
    QSizeF m_size;
    int m_rows;
    QDate m_firstDate;
    RunFacts m_facts;
    int m_pageCount = 1;
    // Kept from page to page: the record pages are most of the work.
    QFont m_rowFont = textFont(6.5);
    QFont m_headingFont = textFont(6, true);
    CellGlyphs m_cells{m_rowFont};
    QList<std::pair<QRectF, QString>> m_otherTexts;
    QList<QLineF> m_rules;
    QString m_text;
};

} // namespace

int reportPdfRecordsPerPage(PaperSize paper)
{
    return rowsPerGroup(paper) * RecordColumnGroups;
}

void writeReportPdf(const QString &path, const ReportPdfContent &content, PaperSize paper)
{
    const auto alreadyExists = [&path] {
        return AppError(QStringLiteral("The file \"%1\" already exists.").arg(QDir::toNativeSeparators(path)));
    };
    // Said at once rather than after the whole record is drawn. Only the
    // commit below is sure never to overwrite: a file may appear meanwhile.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw alreadyExists();
    // Written beside its name and given it only once whole: a failure, a
    // full disk or a kill never leaves a cut-off record under the name.
    PartFile part(path);
    {
        QPdfWriter writer(&part.device());
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(pageSizeOf(paper), QPageLayout::Portrait,
                                         QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point));
        writer.setTitle(QStringLiteral("Report lavorazione cannabis \"%1\" del %2 (%3)")
                            .arg(content.nomePreparazione, content.dataPreparazione, content.logFileName));
        writer.setCreator(QStringLiteral("quintara-report"));

        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(cannotWriteText(path, QStringLiteral("The PDF writer could not start.")));
        auto endPainter = qScopeGuard([&painter] { painter.end(); });
        // QPdfWriter says nothing of a device that fails: a full disk shows
        // only as a page that could not start, or not at all. The device's
        // own reason, when it has one, is the error.
        try {
            PdfRecord(writer, painter, content, paper).write();
        } catch (...) {
            part.throwIfWriteFailed();
            throw;
        }
        endPainter.dismiss();
        painter.end();
        part.throwIfWriteFailed();
    }
    if (!part.commitAs(path))
        throw alreadyExists();
}

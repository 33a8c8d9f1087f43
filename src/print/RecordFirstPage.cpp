/*
 * Measures and draws page 1 of a batch record. The constructor builds each text block as a
 * TextFlow measured with the painter that will draw it, then stacks the blocks' tops from their
 * heights, with fixed room for the chart, its time axis and its key between the source and the two
 * columns. episodesTop hands the next free height to the episodes' table. draw places every block
 * at the tops the constructor worked out, and the chart itself comes from the content's own
 * drawing routine, scaled to the page width.
 */
#include "print/RecordFirstPage.h"

#include "print/OverTemperatureMarks.h"
#include "print/PaperTimeAxis.h"
#include "print/RecordLayout.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace RecordLayout;

namespace {

// The three bands, in the order the summary and the limits list them.
constexpr OverTemperature Bands[] = {OverTemperature::Orange, OverTemperature::OrangeRed, OverTemperature::Red};

QFont sectionTitleFont()
{
    return textFont(SectionTitleFontPoints, true);
}

QFont bodyFont()
{
    return textFont(TextFontPoints);
}

void sectionTitle(TextFlow &flow, const QString &title)
{
    flow.title(title, sectionTitleFont(), 14, SectionTitleHeight);
}

} // namespace

// The flows are built in the header's declared order, after m_record, m_painter and m_size, which
// every flow-building method reads. Only the heading is filled in the body.
RecordFirstPage::RecordFirstPage(const RecordDocument &record, QPainter &painter, QSizeF size)
    : m_record(record), m_painter(painter), m_size(size), m_heading(painter, size.width()),
      m_source(sourceFlow()), m_summary(summaryFlow((size.width() - ColumnGap) / 2)),
      m_limits(limitsFlow((size.width() - ColumnGap) / 2)), m_dataNotUsed(dataNotUsedFlow())
{
    m_heading.paragraph(record.text.heading(), textFont(HeadingFontPoints, true), Qt::AlignHCenter);
    m_sourceTop = m_heading.height() + BlockGap;
    m_chartTop = m_sourceTop + m_source.height() + BlockGap;
    // The chart keeps its logical aspect at the page's width: at 523 points wide, 420 × 523 / 1000
    // gives about 219.7 points of height.
    const qreal chartHeight = ChartLogicalSize.height() * size.width() / ChartLogicalSize.width();
    // The columns start below the unit label, the chart, the time axis and the key, each at its
    // fixed height, plus one gap.
    m_columnsTop = m_chartTop + AxisUnitHeight + chartHeight + TimeAxisHeight + KeyHeight + BlockGap;
    // The summary and the limits sit side by side, so the taller of the two decides where the next
    // block begins.
    m_dataNotUsedTop = m_columnsTop + std::max(m_summary.height(), m_limits.height()) + BlockGap;
    m_episodesTop = m_dataNotUsedTop + m_dataNotUsed.height() + BlockGap;
}

void RecordFirstPage::draw(QPainter &painter) const
{
    m_heading.draw(painter, QPointF(0, 0));
    m_source.draw(painter, QPointF(0, m_sourceTop));
    const QRectF plot = drawChart(painter, m_chartTop + AxisUnitHeight);
    // Worked back from the columns' top, this is the chart's bottom as the constructor allowed for
    // it.
    const qreal axisTop = m_columnsTop - BlockGap - KeyHeight - TimeAxisHeight;
    // With one record or none there is no span to mark, so only the key is drawn.
    if (m_record.figures.records > 1)
        drawTimeAxis(painter, plot, axisTop);
    drawChartKey(painter, plot.left(), axisTop + TimeAxisHeight);
    m_summary.draw(painter, QPointF(0, m_columnsTop));
    m_limits.draw(painter, QPointF(m_summary.width() + ColumnGap, m_columnsTop));
    m_dataNotUsed.draw(painter, QPointF(0, m_dataNotUsedTop));
}

// --- the source ---

TextFlow RecordFirstPage::sourceFlow() const
{
    const RecordSource &source = m_record.source;
    const RecordText &text = m_record.text;
    TextFlow flow(m_painter, m_size.width());
    // A path has no spaces to wrap at: it may break anywhere. Words break
    // between them.
    const auto row = [&](const QString &label, const QString &value, int wrap = Qt::TextWrapAnywhere) {
        flow.labelledRow(label, textFont(TextFontPoints, true), SourceLabelWidth, value, bodyFont(), wrap);
    };
    // The path is shown with the system's own separators.
    row(tr("Log file"), QDir::toNativeSeparators(source.log.path));
    row(tr("Size"), tr("%1 bytes").arg(text.count(source.log.size)));
    row(tr("Last modified"), text.dateTimeText(source.log.modified.toLocalTime()));
    row(QStringLiteral("SHA-256"), m_record.hash);
    // Who made it and where, so that an auditor knows whom to ask.
    const auto known = [](const QString &value) { return value.isEmpty() ? tr("unknown", "a user or a computer") : value; };
    const RecordMaker &maker = source.maker;
    row(tr("Record made"),
        tr("%1 by %2 %3, user %4 on computer %5")
            .arg(text.dateTimeText(source.madeAt), maker.program, maker.version, known(maker.user), known(maker.computer)),
        Qt::TextWordWrap);
    // With no records there is no first or last moment, so the run row is left out.
    if (m_record.figures.records > 0) {
        row(tr("Run", "the run's first and last record"),
            tr("from %1 to %2").arg(text.momentText(0, true), text.momentText(qsizetype(m_record.figures.records - 1), true)));
    }
    return flow;
}

// --- the chart ---

QRectF RecordFirstPage::drawChart(QPainter &p, qreal top) const
{
    // The unit of the Y axis, above its labels.
    p.setPen(Qt::black);
    p.setFont(textFont(SmallFontPoints, true));
    p.drawText(QRectF(0, top - AxisUnitHeight, AxisUnitWidth, AxisUnitHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("\u00B0C"));
    // Drawn by its own painter at its logical size and scaled to the page,
    // so that it stays vector graphics.
    const qreal scale = m_size.width() / ChartLogicalSize.width();
    p.save();
    // The save and restore keep the translation and scale to the chart alone, away from the time
    // axis and key drawn after it.
    p.translate(0, top);
    p.scale(scale, scale);
    const QRect drawn = m_record.content.drawChart(p, QRect(QPoint(0, 0), ChartLogicalSize));
    p.restore();
    // The plot comes back in logical coordinates and is mapped to the page: at a scale of 0.5, a
    // plot at logical x 60 and y 20 lands at x 30 and top + 10.
    return QRectF(drawn.left() * scale, top + drawn.top() * scale, drawn.width() * scale, drawn.height() * scale);
}

void RecordFirstPage::drawTimeAxis(QPainter &p, const QRectF &plot, qreal top) const
{
    const RunFigures &figures = m_record.figures;
    PaperTimeAxis axis;
    axis.firstMs = figures.firstMs;
    axis.firstDay = figures.firstDay;
    // The axis covers the gaps between records, so n records span n - 1.
    axis.span = figures.records - 1;
    axis.firstDate = m_record.text.firstDate();
    axis.timeSeparator = m_record.text.format().timeSeparator;
    p.setPen(QPen(Qt::black, 0.5));
    p.drawLine(QPointF(plot.left(), top), QPointF(plot.right(), top));
    p.setFont(textFont(SmallFontPoints));
    // At least 1, so an x maximum of zero cannot divide by zero below.
    const qreal xMax = std::max(1.0, m_record.content.chartXMax);
    for (const TimeTick &tick : axis.ticks()) {
        // A tick sits in proportion to the chart's x maximum: with xMax 3600, offset 900 lands a
        // quarter of the way across the plot.
        const qreal x = plot.left() + plot.width() * qreal(tick.offset) / xMax;
        p.drawLine(QPointF(x, top), QPointF(x, top + TimeTickLength));
        p.drawText(QRectF(x - TimeLabelWidth / 2, top + TimeTickLength, TimeLabelWidth, TimeAxisHeight - TimeTickLength),
                   Qt::AlignHCenter | Qt::AlignTop, tick.label);
    }
}

void RecordFirstPage::drawChartKey(QPainter &p, qreal x, qreal y) const
{
    p.setFont(textFont(SmallFontPoints));
    const QFontMetricsF metrics(p.font());
    for (const ChartKeyEntry &entry : m_record.content.chartKey) {
        // A band's swatch is a block 7 high, and any other entry a bar 2 high in the middle of the
        // same space.
        if (entry.band)
            p.fillRect(QRectF(x, y + 2, KeySwatchWidth, 7), entry.colour);
        else
            p.fillRect(QRectF(x, y + 4.5, KeySwatchWidth, 2), entry.colour);
        p.setPen(Qt::black);
        p.drawText(QRectF(x + KeyTextGap, y, KeyTextWidth, KeyHeight - 2), Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        // The next entry starts after this one's measured words, not after KeyTextWidth, which
        // only bounds the drawing rectangle.
        x += KeyTextGap + metrics.horizontalAdvance(entry.text) + KeyEntryGap;
    }
}

// --- the run summary and the limits ---

TextFlow RecordFirstPage::summaryFlow(qreal width) const
{
    const RunFigures &run = m_record.figures;
    const RecordText &text = m_record.text;
    TextFlow flow(m_painter, width);
    sectionTitle(flow, tr("Run summary"));
    const auto row = [&](const QString &label, const QString &value, qreal indent = 0,
                         qreal valueWidth = SummaryValueWidth) {
        flow.valueRow(label, value, bodyFont(), valueWidth, SummaryValueGap, indent);
    };
    row(tr("Records"), text.count(run.records));
    if (run.records > 0) {
        const qsizetype last = qsizetype(run.records - 1);
        // Duration counts the steps between the first and last record: 3601 records give 3600.
        row(tr("Duration (h:mm:ss)"), text.duration(run.records - 1));
        row(tr("First record"), text.momentText(0, true));
        row(tr("Last record"), text.momentText(last, true));
    }
    row(tr("Seconds in phase 1"), text.count(run.phase1));
    row(tr("Seconds in phase 2"), text.count(run.phase2));
    if (run.records > 0) {
        // Lowest and highest need at least one record, so they are shown only then.
        row(tr("Lowest temperature"), text.celsius(run.lowest));
        row(tr("Highest temperature"), text.celsius(run.highest));
    }
    flow.space(BandsGap);
    flow.paragraph(tr("Seconds while running, each in its highest band:"), bodyFont());
    // The seconds that follow a lowered set point are the change's doing,
    // most often a planned step: told apart in each band.
    for (const OverTemperature level : Bands) {
        // The band's index into run.over and run.overAfterLowering is its mark count less one, so
        // the one-, two- and three-mark bands use 0, 1 and 2.
        const int band = markCount(level) - 1;
        row(text.bandText(level), text.count(run.over[band]));
        // A count needs less room than a moment: the label gets the rest, and
        // stays on one line whatever the system's font.
        row(tr("of which after a lowered set point"), text.count(run.overAfterLowering[band]), SubRowIndent,
            SummaryCountWidth);
    }
    if (run.records > 0) {
        QString share;
        // The heater's count set against all records; written only when there are records, since
        // the record count is the share's base.
        appendPercentTenths(share, run.heaterOn, run.records, text.format());
        row(tr("Heater on, share of the time"), share + QStringLiteral(" %"));
    }
    return flow;
}

TextFlow RecordFirstPage::limitsFlow(qreal width) const
{
    const RecordText &text = m_record.text;
    TextFlow flow(m_painter, width);
    sectionTitle(flow, tr("Limits and marks"));
    flow.paragraph(tr("While the machine runs, a record whose temperature is more than 2, 4 or 6 °C above its own set "
                      "point is marked and coloured, by the highest limit it passes, as the grid colours it:"),
                   bodyFont());
    for (const OverTemperature level : Bands) {
        flow.markedLine(text.bandText(level), bodyFont(), MarkRoom + SwatchGap,
                        [level](QPainter &p, const QRectF &line) { drawSwatch(p, line.x(), line.y(), line.height(), level); });
    }
    flow.space(SetPointsGap);
    sectionTitle(flow, tr("Set points while running"));
    // An empty list still gets a line, so the title never stands alone.
    if (m_record.figures.setPointsWhileRunning.empty())
        flow.paragraph(tr("none"), bodyFont());
    for (const PhaseSetPoints &phase : m_record.figures.setPointsWhileRunning) {
        QStringList values;
        for (const double setPoint : phase.setPoints)
            values << text.celsius(setPoint);
        QString list = values.join(QStringLiteral(", "));
        // A phase with more set points than its list holds says so after the list.
        if (phase.more)
            list = tr("%1 and others").arg(list);
        flow.paragraph(tr("Phase %1: %2").arg(phase.phase).arg(list), bodyFont());
    }
    return flow;
}

// --- the data not used ---

QString RecordFirstPage::lineNumbers(const UnusedLines::Group &group, UnusedLines::Kind kind) const
{
    const RecordText &text = m_record.text;
    QStringList numbers;
    // group.first may list fewer lines than group.count counts; the rest are summed up below.
    for (const UnusedLines::Line &line : group.first) {
        QString number = text.count(line.number);
        if (kind == UnusedLines::Kind::SecondStart) {
            // recordsBefore records were read before this line, so index recordsBefore is the next
            // one; equal to the record count, no record follows.
            const QString next = line.recordsBefore < m_record.figures.records
                                     ? tr("the next record is timed %1")
                                           .arg(text.momentText(qsizetype(line.recordsBefore), text.manyDays()))
                                     : tr("no record follows");
            number = tr("%1 (%2; %3)", "a further start line: its number, its date and time, the next record")
                         .arg(number, line.startText, next);
        }
        numbers << number;
    }
    QString list = group.count == 1 ? tr("line %1").arg(numbers.join(QString()))
                                    : tr("lines %1").arg(numbers.join(QStringLiteral(", ")));
    if (group.count > numbers.size())
        list = tr("%1 and %2 more").arg(list, text.count(group.count - numbers.size()));
    return list;
}

QString RecordFirstPage::unusedKindText(UnusedLines::Kind kind) const
{
    switch (kind) {
    case UnusedLines::Kind::DataNotRead:
        // Each text takes the group's count as %1 and its line list as %2, both filled in by
        // dataNotUsedFlow.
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
    // A kind outside the switch gives an empty text.
    return QString();
}

QString RecordFirstPage::textCutText(const TextCut &cut) const
{
    const RecordText &text = m_record.text;
    // No bytes after the NUL means it was the file's last byte.
    if (cut.bytesAfter == 0)
        return tr("The text ends at a NUL character in line %1, the file's last byte.").arg(text.count(cut.line));
    if (cut.onlyPadding) {
        return tr("The text ends at a NUL character in line %1; the %2 bytes after it are padding (NULs and white "
                  "space).")
            .arg(text.count(cut.line), text.count(cut.bytesAfter));
    }
    return tr("The text ends at a NUL character in line %1: the %2 bytes after it were not read, and they hold more "
              "than padding.")
        .arg(text.count(cut.line), text.count(cut.bytesAfter));
}

// Everything of the log that no record shows, or one line saying that
// nothing was left out.
TextFlow RecordFirstPage::dataNotUsedFlow() const
{
    TextFlow flow(m_painter, m_size.width());
    const LoadedLog &log = m_record.log;
    const UnusedLines &unused = log.unused;
    // A preparation date that gave no valid first date is reported, since the record pages then
    // number the days.
    const bool dateIsNoDate = !m_record.text.firstDate().isValid() && !log.preparationDate.isEmpty();
    // With nothing unused, no cut and a usable date, a one-line title says so and the section
    // ends.
    if (unused.total() == 0 && !log.source.cut && !dateIsNoDate) {
        sectionTitle(flow, tr("Data not used: none"));
        return flow;
    }
    sectionTitle(flow, tr("Data not used"));
    // Kinds are visited in enum order, and only those with lines get a paragraph.
    for (int k = 0; k < UnusedLines::KindCount; ++k) {
        const auto kind = UnusedLines::Kind(k);
        const UnusedLines::Group &group = unused[kind];
        if (group.count > 0)
            flow.paragraph(unusedKindText(kind).arg(m_record.text.count(group.count), lineNumbers(group, kind)), bodyFont());
    }
    if (log.source.cut)
        flow.paragraph(textCutText(*log.source.cut), bodyFont());
    if (dateIsNoDate) {
        flow.paragraph(tr("The start date %1 is not a calendar date: the record pages number the days instead of "
                          "dating them.")
                           .arg(log.preparationDate),
                       bodyFont());
    }
    // Added whenever anything is listed, since skipped lines do not move the record times.
    flow.paragraph(tr("Record times are the start line's time plus one second per record read: they follow the count "
                      "of records, not the lines of the log."),
                   bodyFont());
    return flow;
}

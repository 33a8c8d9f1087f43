#pragma once

// The sizes of the PDF documents, in one place: every length is in points
// (the writer's resolution is 72 dots per inch, so one unit is one point),
// measured inside the page's margins.

#include "print/PaperSize.h"

#include <QFont>
#include <QPageSize>
#include <QSize>
#include <QSizeF>

namespace RecordLayout {

constexpr int Resolution = 72;
constexpr qreal Margin = 36.0;

// Every page: its heading line and its footer.
constexpr qreal TitleHeight = 14.0;
constexpr qreal FooterHeight = 14.0;
constexpr qreal TitleFontPoints = 8.0;
constexpr qreal FooterFontPoints = 7.0;
constexpr qreal TitleGap = 12.0;  // between the heading on the left and the page's own words on the right

// Page 1's blocks and the sections of text.
constexpr qreal HeadingFontPoints = 13.0;
constexpr qreal SectionTitleFontPoints = 9.5;
constexpr qreal SectionTitleHeight = 15.0;  // drawn in 14, then 1 below
constexpr qreal TextFontPoints = 8.0;
constexpr qreal SmallFontPoints = 7.5;
constexpr qreal BlockGap = 6.0;          // between page 1's blocks
constexpr qreal ColumnGap = 16.0;        // between the summary and the limits
constexpr qreal SourceLabelWidth = 90.0;
constexpr qreal SummaryValueWidth = 95.0;
constexpr qreal SummaryCountWidth = 50.0;  // a row whose value is a count
constexpr qreal SummaryValueGap = 4.0;
constexpr qreal SubRowIndent = 10.0;     // a row that counts part of the row above
constexpr qreal BandsGap = 2.0;          // before the seconds in each band
constexpr qreal SetPointsGap = 4.0;      // before the set points while running
constexpr qreal SwatchGap = 8.0;         // between a swatch and its words

// The chart's own design is for about a screen's width; drawn at this
// logical size and scaled to the page, it stays vector graphics.
constexpr QSize ChartLogicalSize(1000, 420);
constexpr qreal AxisUnitHeight = 10.0;   // the unit of the Y axis, above its labels
constexpr qreal AxisUnitWidth = 40.0;
constexpr qreal TimeAxisHeight = 14.0;
constexpr qreal TimeTickLength = 3.0;
constexpr qreal TimeLabelWidth = 60.0;
constexpr qreal KeyHeight = 13.0;
constexpr qreal KeySwatchWidth = 14.0;
constexpr qreal KeyTextGap = 18.0;       // from an entry's swatch to its words
constexpr qreal KeyEntryGap = 14.0;      // after an entry's words
constexpr qreal KeyTextWidth = 200.0;

// The episodes' table.
constexpr qreal EpisodeRowHeight = 10.0;
constexpr qreal EpisodeMomentWidth = 48.0;          // a time
constexpr qreal EpisodeMomentWithDateWidth = 88.0;  // a date and a time
constexpr qreal EpisodeSecondsWidth = 52.0;
constexpr qreal EpisodeSecondsGap = 8.0;            // right of the right-aligned seconds
constexpr qreal EpisodeExcessWidth = 48.0;
constexpr qreal EpisodeSwatchGap = 8.0;

// The pages of records: RecordColumnGroups groups of rows side by side.
constexpr qreal RowHeight = 9.6;
constexpr qreal GroupGap = 8.0;
constexpr qreal ColumnHeadingHeight = 2 * RowHeight;  // headings of two lines, the unit under the name
constexpr qreal RowFontPoints = 6.5;
constexpr qreal ColumnHeadingFontPoints = 5.5;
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
constexpr qreal MarkInset = 1.5;

// The sign-off block at the foot of a document's last page.
constexpr qreal SignOffHeight = 104.0;
constexpr qreal SignOffTop = 8.0;         // from the block's top to its title
constexpr qreal SignOffTitleGap = 18.0;
constexpr qreal SignOffLineGap = 16.0;    // down to a role's line
constexpr qreal SignOffAfterLine = 8.0;
constexpr qreal SignOffRoleWidth = 80.0;
constexpr qreal SignOffFieldGap = 4.0;    // from a field's name to its line
constexpr qreal SignOffFieldEnd = 10.0;   // from a line's end to the next field

// The documents' one typeface (a metric-compatible one stands in for it).
inline QFont textFont(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

inline QPageSize pageSizeOf(PaperSize paper)
{
    return QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

// What can be drawn on: the paper inside its margins.
inline QSizeF paintSize(PaperSize paper)
{
    const QSizeF page = pageSizeOf(paper).size(QPageSize::Point);
    return {page.width() - 2 * Margin, page.height() - 2 * Margin};
}

} // namespace RecordLayout

namespace ReviewLayout {

// The periodic review's table of runs: a row per run, its cells cut short
// with "…" where they would not fit, but for the flags, which wrap and make
// their row taller by a line step each.
constexpr qreal RunRowHeight = 8.5;
constexpr qreal RunLineStep = 7.25;
constexpr qreal RunHeadingHeight = 3 * RunLineStep + 3;
constexpr qreal RunFontPoints = 5.8;
constexpr qreal RunHeadingFontPoints = 5.5;
// Start, preparation, recipe, duration, records, lowest, highest, the three
// bands, episodes, lines not used, log file, SHA-256, flags (the rest).
constexpr qreal RunColumnWidths[] = {60, 52, 22, 30, 28, 24, 24, 20, 20, 20, 28, 22, 48, 46};
constexpr qreal ChartHeight = 160.0;  // one control chart, its title and key included
constexpr qreal ChartGap = 10.0;

} // namespace ReviewLayout

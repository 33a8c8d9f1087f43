// The runs of a periodic review: the table of every run, each tied to its log
// by file name and SHA-256, then the runs flagged and why, then the end and
// the sign-off.
#include "print/RecordLayout.h"
#include "print/ReviewDocument.h"
#include "print/SignOff.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numeric>

using namespace RecordLayout;
using namespace ReviewLayout;

namespace {

// Adds the review's closing pages: a table of every run, a paragraph for each flagged run, then
// "End of review" and the sign-off block. The column edges come from RunColumnWidths, with a last
// column for flags that takes what is left of the width. drawCells and rowHeight both use these
// edges, so a row is measured in the same flags-cell width it is drawn in. Rows and flagged-run
// paragraphs are measured during layout, but their text is rebuilt inside drawing closures that
// hold document by reference, so the document must outlive the drawing of the pages.
// document.flags is indexed like review.runs.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(ReviewPdf)
};

// One more column than RunColumnWidths lists: the last one, for flags, has no fixed width.
constexpr int ColumnCount = int(std::size(RunColumnWidths)) + 1;

// The columns' left edges, the flags' column taking what is left.
std::array<qreal, ColumnCount + 1> columnEdges(qreal width)
{
    // edges[0] stays 0 and each later edge adds a column's width, so widths 50 and 60 give edges
    // 0, 50 and 110; the final edge is the full width.
    std::array<qreal, ColumnCount + 1> edges{};
    for (int c = 0; c + 1 < ColumnCount; ++c)
        edges[size_t(c) + 1] = edges[size_t(c)] + RunColumnWidths[c];
    edges[ColumnCount] = width;
    return edges;
}

// Cells: right-aligned numbers, left-aligned words, each cut to its column.
void drawCells(QPainter &p, const QStringList &cells, qreal top, qreal height, qreal width, bool heading)
{
    const auto edges = columnEdges(width);
    const QFontMetricsF metrics(p.font());
    for (int c = 0; c < ColumnCount && c < cells.size(); ++c) {
        // Each cell is inset by one point from the edges on each side.
        const QRectF cell(edges[size_t(c)] + 1, top, edges[size_t(c) + 1] - edges[size_t(c)] - 2, height);
        // Columns 3 to 11, from duration to lines not used, hold numbers and are right-aligned;
        // the others hold words.
        const bool number = c >= 3 && c <= 11;
        const int align = (heading ? Qt::AlignHCenter : number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // Headings and the flags column wrap. Every other cell is cut with an ellipsis to its
        // width, which keeps those cells to one line.
        const bool wraps = heading || c == ColumnCount - 1;
        const QString text = wraps ? cells[c] : metrics.elidedText(cells[c], Qt::ElideRight, cell.width());
        p.drawText(cell, align | (wraps ? Qt::TextWordWrap : 0), text);
    }
}

// A row's height: one line, and a line step more for each further line its
// flags wrap to.
qreal rowHeight(const QFontMetricsF &metrics, const QString &flags, qreal width)
{
    const auto edges = columnEdges(width);
    const qreal cellWidth = edges[ColumnCount] - edges[ColumnCount - 1] - 2;
    const qreal height = metrics.boundingRect(QRectF(0, 0, cellWidth, 1e6), Qt::TextWordWrap, flags).height();
    // The wrapped height becomes a line count, found by dividing by the line spacing and rounding,
    // and never below one. A height of 2.9 line spacings gives 3 lines, so the row is RunRowHeight
    // plus two RunLineSteps.
    const int lines = std::max(1, int(std::lround(height / metrics.lineSpacing())));
    return RunRowHeight + (lines - 1) * RunLineStep;
}

// Each run's recipe, by its index among the review's recipes.
std::vector<int> recipesOfRuns(const Review &review)
{
    // A run that is in no recipe keeps -1, which recipeTag then shows as "R0".
    std::vector<int> recipeOf(review.runs.size(), -1);
    for (std::size_t r = 0; r < review.recipes.size(); ++r)
        for (const int run : review.recipes[r].runs)
            recipeOf[size_t(run)] = int(r);
    return recipeOf;
}

// The short flag names are joined by ", "; an unflagged run gives an empty string, which rowHeight
// still counts as one line.
QString flagsCell(const ReviewDocument &document, std::size_t run)
{
    QStringList flags;
    for (const QString &code : document.flags[run])
        flags << document.text.flagShort(code);
    return flags.join(QStringLiteral(", "));
}

QStringList runCells(const ReviewDocument &document, const std::vector<int> &recipeOf, std::size_t i)
{
    const RunDigest &run = document.review.runs[i];
    const ReviewText &text = document.text;
    // The order must match the headings and RunColumnWidths, since drawCells treats columns 3 to
    // 11 as numbers. Only the first 12 hex digits of the SHA-256 are shown.
    return {text.dateTime(run.start), run.preparationName, ReviewText::recipeTag(recipeOf[i]),
            text.duration(run.durationSeconds), text.count(run.records), text.tenths(run.lowest),
            text.tenths(run.highest), text.count(run.over[0]), text.count(run.over[1]), text.count(run.over[2]),
            QStringLiteral("%1 (%2)").arg(text.count(run.episodes), text.count(run.plannedEpisodes)),
            text.count(run.linesNotUsed), QFileInfo(run.path).fileName(),
            QString::fromLatin1(run.sha256.toHex().left(12)), flagsCell(document, i)};
}

// Gives the long reasons joined by "; ", with the same 12-digit hash the table shows.
QString flaggedRunText(const ReviewDocument &document, std::size_t i)
{
    const RunDigest &run = document.review.runs[i];
    QStringList reasons;
    for (const QString &code : document.flags[i])
        reasons << document.text.flagLong(code);
    return Texts::tr("%1, %2 (%3, SHA-256 %4): %5.", "a flagged run: start, name, log, hash, reasons")
        .arg(document.text.dateTime(run.start), run.preparationName, QFileInfo(run.path).fileName(),
             QString::fromLatin1(run.sha256.toHex().left(12)), reasons.join(QStringLiteral("; ")));
}

} // namespace

void addReviewRuns(PageFlow &pages, const ReviewDocument &document)
{
    const Review &review = document.review;
    const ReviewText &text = document.text;
    const qreal width = document.size.width();
    const QFont body = textFont(TextFontPoints);

    // With no runs there is neither a table nor a flagged list, but the end line and the sign-off
    // still follow.
    if (!review.runs.empty()) {
        pages.setSection(Texts::tr("Runs"));
        pages.newPage();
        TextFlow intro = sectionTitleFlow(document, Texts::tr("Runs: %1").arg(text.count(qint64(review.runs.size()))));
        intro.paragraph(Texts::tr("In the order they started. Temperatures in °C, durations as h:mm:ss; 2–4, 4–6 and "
                                  ">6 the seconds that many °C above the set point; episodes with the planned ones in "
                                  "brackets. Each run's log is named with the first 12 digits of its SHA-256, "
                                  "which its batch record carries too."),
                        body);
        intro.space(4);
        addFlow(pages, intro);

        const QStringList headings = {Texts::tr("Start"), Texts::tr("Preparation"), Texts::tr("Recipe"),
                                      Texts::tr("Duration"), Texts::tr("Records", "a narrow column's heading"), Texts::tr("Lowest", "a narrow column's heading"),
                                      Texts::tr("Highest", "a narrow column's heading"), QStringLiteral("2–4"), QStringLiteral("4–6"),
                                      QStringLiteral(">6"), Texts::tr("Episodes"), Texts::tr("Lines not used"),
                                      Texts::tr("Log file"), QStringLiteral("SHA-256"), Texts::tr("Flags")};
        const QFont headingFont = textFont(RunHeadingFontPoints, true);
        const QFont rowFont = textFont(RunFontPoints);
        const QFontMetricsF rowMetrics(rowFont, document.painter->device());
        pages.startTable(RunHeadingHeight, [headings, headingFont, width](QPainter &p, QPointF at) {
            p.setPen(Qt::black);
            p.setFont(headingFont);
            drawCells(p, headings, at.y(), RunHeadingHeight, width, true);
            p.setPen(QPen(Qt::black, 0.4));
            p.drawLine(QPointF(0, at.y() + RunHeadingHeight), QPointF(width, at.y() + RunHeadingHeight));
        });
        // A row's cells are made again when its page is drawn rather than
        // kept from the layout: ten thousand runs' cells would outweigh the
        // rest of the review.
        const auto recipeOf = std::make_shared<const std::vector<int>>(recipesOfRuns(review));
        for (std::size_t i = 0; i < review.runs.size(); ++i) {
            // The height is measured now from the flags text alone, since no other cell of a row
            // wraps.
            const qreal height = rowHeight(rowMetrics, flagsCell(document, i), width);
            // Every row's closure shares the one recipe map through the shared_ptr. The map is
            // built once and lives as long as any closure that holds it.
            pages.add(height, [&document, recipeOf, i, rowFont, width, height](QPainter &p, QPointF at) {
                p.setPen(Qt::black);
                p.setFont(rowFont);
                drawCells(p, runCells(document, *recipeOf, i), at.y(), height, width, false);
                p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.3));
                p.drawLine(QPointF(0, at.y() + height), QPointF(width, at.y() + height));
            });
        }
        pages.endTable();

        // The runs flagged, once more, each with its reasons.
        std::vector<int> flagged;
        for (std::size_t i = 0; i < review.runs.size(); ++i)
            if (!document.flags[i].isEmpty())
                flagged.push_back(int(i));
        pages.setSection(Texts::tr("Flagged runs"));
        // The flagged list follows the table after a double gap, without a page break of its own.
        pages.space(BlockGap * 2);
        addFlow(pages, sectionTitleFlow(document, Texts::tr("Flagged runs: %1").arg(text.count(qint64(flagged.size())))));
        // Each flagged run's paragraph is measured now and laid out again
        // when drawn: a laid-out paragraph kept for every one of thousands
        // of runs would hold megabytes until the last page.
        for (const int i : flagged) {
            TextFlow measured = document.flow();
            measured.paragraph(flaggedRunText(document, size_t(i)), body);
            // The space held is the measured flow's height; the closure lays out the same text
            // again with the painter that draws it, in the page's width.
            pages.add(measured.height(), [&document, i, body, width](QPainter &p, QPointF at) {
                TextFlow line(p, width);
                line.paragraph(flaggedRunText(document, size_t(i)), body);
                line.draw(p, at);
            });
        }
    }

    // Reached whether or not there were runs.
    pages.space(BlockGap);
    TextFlow end = document.flow();
    end.paragraph(Texts::tr("End of review"), textFont(TextFontPoints, true));
    addFlow(pages, end);
    // closeWith reserves SignOffHeight, and SignOff::draw is given the bottom of that room, at.y()
    // + SignOffHeight, from which it works out the block's top.
    pages.closeWith(SignOffHeight, [width](QPainter &p, QPointF at) {
        SignOff::draw(p, width, at.y() + SignOffHeight, SignOff::reviewRoles());
    });
}

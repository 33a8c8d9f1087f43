// Page 1 of a periodic review: what was read, for whom, and every file
// accounted for.
#include "print/RecordLayout.h"
#include "print/ReviewDocument.h"

#include <QDir>

using namespace RecordLayout;

namespace {

// The texts' translation context.
struct Texts
{
    // Puts the texts below under the ReviewPdf translation context.
    Q_DECLARE_TR_FUNCTIONS(ReviewPdf)
};

// The regular, not bold, font of the section's values and lines.
QFont body()
{
    return textFont(TextFontPoints);
}

} // namespace

// Adds page 1's blocks to pages in order: the heading, the source rows, the file counts, then the
// unusable files, the duplicates and the no-run notice, each only when it applies.
void addReviewAccount(PageFlow &pages, const ReviewDocument &document)
{
    const Review &review = document.review;
    const ReviewText &text = document.text;
    // The blocks added from here belong to this section; ReviewPdf shows it in the heading line of
    // each page after the first.
    pages.setSection(Texts::tr("What was reviewed"));

    TextFlow heading = document.flow();
    heading.paragraph(text.heading(review), textFont(HeadingFontPoints, true), Qt::AlignHCenter);
    heading.space(BlockGap);
    addFlow(pages, heading);

    TextFlow source = document.flow();
    const auto row = [&](const QString &label, const QString &value, int wrap = Qt::TextWordWrap) {
        source.labelledRow(label, textFont(TextFontPoints, true), SourceLabelWidth, value, body(), wrap);
    };
    QStringList paths;
    for (const QString &path : review.paths)
        paths << QDir::toNativeSeparators(path);
    // Paths are wrapped at any character, so a long path with no space in it still fits the value
    // column.
    row(Texts::tr("Paths read"), paths.join(QStringLiteral("; ")), Qt::TextWrapAnywhere);
    row(Texts::tr("Period"), text.period(review));
    const RecordMaker &maker = document.content.maker;
    // An empty user or computer name is shown as "unknown" rather than left blank.
    const auto known = [](const QString &value) {
        return value.isEmpty() ? Texts::tr("unknown", "a user or a computer") : value;
    };
    row(Texts::tr("Review made"), Texts::tr("%1 by %2 %3, user %4 on computer %5")
                                      .arg(text.zonedDateTime(document.madeAt), maker.program, maker.version,
                                           known(maker.user), known(maker.computer)));
    source.space(BlockGap);
    addFlow(pages, source);

    // Every file found is one of these.
    TextFlow counts = sectionTitleFlow(document, Texts::tr("Files"));
    // Each count is a value row, its number formatted by the review's text.
    const auto count = [&](const QString &label, qint64 n) {
        counts.valueRow(label, text.count(n), body(), SummaryValueWidth, SummaryValueGap);
    };
    // Each group of paths of one log adds all but its first, the one counted; a log under 3 paths
    // adds 2.
    qint64 duplicatePaths = 0;
    for (const QStringList &paths : review.duplicates)
        duplicatePaths += paths.size() - 1;
    count(Texts::tr("Log files found"), review.filesFound);
    count(Texts::tr("Runs in the period"), qint64(review.runs.size()));
    count(Texts::tr("Runs outside the period"), review.outsidePeriod);
    count(Texts::tr("Files that are not usable logs"), qint64(review.unusable.size()));
    count(Texts::tr("Copies of a log under another path, counted once"), duplicatePaths);
    count(Texts::tr("Recipes"), qint64(review.recipes.size()));
    addFlow(pages, counts);

    if (!review.unusable.empty()) {
        pages.space(BlockGap);
        addFlow(pages, sectionTitleFlow(document, Texts::tr("Files that are not usable logs")));
        for (const UnusableLog &log : review.unusable) {
            TextFlow line = document.flow();
            line.paragraph(Texts::tr("%1: %2", "a file and why it is not a usable log")
                               .arg(QDir::toNativeSeparators(log.path), log.reason),
                           body());
            addFlow(pages, line);
        }
    }
    if (!review.duplicates.empty()) {
        pages.space(BlockGap);
        addFlow(pages, sectionTitleFlow(document, Texts::tr("The same log under more than one path")));
        // Paths are shown with native separators and joined by commas, the first being the one
        // counted.
        for (const QStringList &copies : review.duplicates) {
            QStringList shown;
            for (const QString &path : copies)
                shown << QDir::toNativeSeparators(path);
            TextFlow line = document.flow();
            line.paragraph(Texts::tr("%1; counted once, as the first", "the paths of one log")
                               .arg(shown.join(QStringLiteral(", "))),
                           body());
            addFlow(pages, line);
        }
    }
    // With no run in the period, the notice tells apart finding no log at all from finding files
    // but none with a run in the period.
    if (review.runs.empty()) {
        pages.space(BlockGap);
        TextFlow none = document.flow();
        none.paragraph(review.filesFound == 0 ? Texts::tr("No log was found.")
                                              : Texts::tr("No run lies in the period."),
                       textFont(TextFontPoints, true));
        addFlow(pages, none);
    }
}

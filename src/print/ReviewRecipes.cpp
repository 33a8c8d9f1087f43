// The recipes of a periodic review: for each, what its runs came to, and its
// control charts once it has enough runs.
#include "print/ControlChartPicture.h"
#include "print/RecordLayout.h"
#include "print/ReviewDocument.h"

#include <QPainter>

#include <algorithm>

using namespace RecordLayout;
using namespace ReviewLayout;

namespace {

// Lays out, for each recipe of a review, a section that opens on a new page with a summary of its
// runs (run counts, seconds above the set point by band, durations) and then, when the recipe has
// charts, four control charts. addReviewRecipes adds up each recipe's run digests into value rows
// of one TextFlow and adds that flow to the pages. Each ControlChart becomes a ControlChartPicture
// through picture, which scales the values and attaches flags and run dates. Each chart is queued
// on the PageFlow as a drawing closure that takes ChartHeight plus ChartGap of height. Texts
// supplies tr under the ReviewPdf context, which ReviewText uses too.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(ReviewPdf)
};

QFont body()
{
    return textFont(TextFontPoints);
}

// One chart of a recipe: its values scaled for reading (seconds as minutes
// or hours where that reads better), its points' flags and dates.
ControlChartPicture picture(const ReviewDocument &document, const ControlChart &chart, const QString &title,
                            const QString &unit, double scale, int decimals)
{
    const ReviewText &text = document.text;
    ControlChartPicture shown;
    shown.title = title;
    shown.unit = unit;
    // Each point's run index picks its run in review.runs for the date under the point; the flags
    // form a bit set, so a point both beyond a limit and in a run carries BeyondLimit |
    // InRunOfEight.
    for (const ControlChart::Point &point : chart.points) {
        shown.values.push_back(point.value * scale);
        shown.flags.push_back((point.beyondLimit ? ControlChartPicture::BeyondLimit : 0)
                              | (point.inRun ? ControlChartPicture::InRunOfEight : 0));
        shown.dates << text.date(document.review.runs[size_t(point.run)].start.date());
    }
    // The centre line and limits are scaled like the values so that they stay on the same axis as
    // the points.
    shown.centre = chart.centre * scale;
    shown.upper = chart.upper * scale;
    shown.lower = chart.lower * scale;
    shown.centreText = Texts::tr("mean");
    shown.upperText = Texts::tr("UCL", "upper control limit");
    shown.lowerText = Texts::tr("LCL", "lower control limit");
    shown.beyondText = Texts::tr("beyond a control limit");
    shown.runText = Texts::tr("in a run of 8 or more on one side of the mean");
    shown.decimals = decimals;
    shown.decimalSeparator = text.format().decimalSeparator;
    return shown;
}

} // namespace

// Each recipe opens a new page under its own section name, "Recipe R1", "Recipe R2" and so on,
// since recipeTag counts from one.
void addReviewRecipes(PageFlow &pages, const ReviewDocument &document)
{
    const Review &review = document.review;
    const ReviewText &text = document.text;
    const qreal width = document.size.width();
    for (std::size_t r = 0; r < review.recipes.size(); ++r) {
        const Recipe &recipe = review.recipes[r];
        pages.setSection(Texts::tr("Recipe %1").arg(ReviewText::recipeTag(int(r))));
        pages.newPage();

        TextFlow summary = sectionTitleFlow(document, Texts::tr("Recipe %1: %2")
                                                          .arg(ReviewText::recipeTag(int(r)), text.recipe(recipe.setPoints)));
        const auto row = [&](const QString &label, const QString &value, qreal indent = 0) {
            summary.valueRow(label, value, body(), SummaryValueWidth, SummaryValueGap, indent);
        };
        // withUnplanned counts runs, not episodes: the comparison adds one for each run with more
        // episodes than planned. over and afterLowering are indexed by band: 0 for 2–4 °C, 1 for
        // 4–6 °C and 2 for above 6 °C, in the order of the labels in bands.
        qint64 withUnplanned = 0;
        qint64 over[3] = {};
        qint64 afterLowering[3] = {};
        std::vector<qint64> durations;
        for (const int index : recipe.runs) {
            const RunDigest &run = review.runs[size_t(index)];
            withUnplanned += run.episodes > run.plannedEpisodes;
            for (int band = 0; band < 3; ++band) {
                over[band] += run.over[band];
                afterLowering[band] += run.overAfterLowering[band];
            }
            durations.push_back(run.durationSeconds);
        }
        // Sorted so that the median, the shortest and the longest are read by position.
        std::sort(durations.begin(), durations.end());
        row(Texts::tr("Runs"), text.count(qint64(recipe.runs.size())));
        row(Texts::tr("Runs with an over-temperature episode outside the planned steps"), text.count(withUnplanned));
        const QString bands[] = {Texts::tr("Seconds 2–4 °C above the set point"), Texts::tr("Seconds 4–6 °C above"),
                                 Texts::tr("Seconds more than 6 °C above")};
        for (int band = 0; band < 3; ++band) {
            row(bands[band], text.count(over[band]));
            row(Texts::tr("of which after a lowered set point"), text.count(afterLowering[band]), SubRowIndent);
        }
        // A recipe with no runs gets no duration rows.
        if (!durations.empty()) {
            const std::size_t n = durations.size();
            // For an even count the median is the mean of the two middle values in integer
            // seconds, rounded toward zero: durations 100, 200, 301 and 400 give (200 + 301) / 2 =
            // 250.
            const qint64 median = n % 2 ? durations[n / 2] : (durations[n / 2 - 1] + durations[n / 2]) / 2;
            row(Texts::tr("Duration (h:mm:ss): median"), text.duration(median));
            row(Texts::tr("shortest and longest"),
                Texts::tr("%1 to %2").arg(text.duration(durations.front()), text.duration(durations.back())),
                SubRowIndent);
        }
        summary.space(BlockGap);
        addFlow(pages, summary);

        // peakExcess decides for all four charts: when it is empty the recipe gets a note in place
        // of charts and the loop moves on to the next recipe; when it is set, the code takes the
        // other three charts to be set as well.
        if (!recipe.peakExcess) {
            TextFlow note = document.flow();
            note.paragraph(Texts::tr("Fewer than %1 runs: no control charts.").arg(Recipe::ChartedRuns), body());
            addFlow(pages, note);
            continue;
        }
        const auto chart = [&](const ControlChart &values, const QString &title, const QString &unit, double scale,
                               int decimals) {
            const ControlChartPicture shown = picture(document, values, title, unit, scale, decimals);
            // The picture is captured by value, so the closure that is drawn later holds its own
            // copy rather than a reference into this call.
            pages.add(ChartHeight + ChartGap, [shown, width](QPainter &painter, QPointF at) {
                drawControlChart(painter, QRectF(at.x(), at.y(), width, ChartHeight), shown);
            });
        };
        chart(*recipe.peakExcess, Texts::tr("Peak excess over the set point, outside the planned steps"),
              QStringLiteral("\u00B0C"), 1.0, 1);
        chart(*recipe.secondsOver2, Texts::tr("Seconds more than 2 °C above the set point, outside the planned steps"),
              Texts::tr("s", "seconds"), 1.0, 0);
        // A scale of 1/60 shows seconds as minutes: 750 s reads as 12.5 min with one decimal. The
        // duration chart's 1/3600 turns 5400 s into 1.50 h.
        chart(*recipe.heatUp, Texts::tr("Heat-up: from the first running record to phase 1's set point"),
              Texts::tr("min", "minutes"), 1.0 / 60, 1);
        chart(*recipe.duration, Texts::tr("Duration of the run"), Texts::tr("h", "hours"), 1.0 / 3600, 2);
    }
}

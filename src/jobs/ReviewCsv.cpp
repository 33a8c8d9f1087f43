/*
 * Turns a review's runs into CSV bytes: a fixed header, then one line per run in header order.
 * Text fields are escaped through appendCsvField, and temperatures are formatted by appendTenths
 * with a default RegionalFormat. The text is built as a QString and converted to UTF-8 once at the
 * end.
 */
#include "jobs/ReviewCsv.h"

#include "core/DisplayFormat.h"

#include <QDir>
#include <QFileInfo>

namespace {

void appendLine(QString &csv, const QStringList &fields)
{
    // Fields are joined bare, so any text that may hold a comma, quote or line break must already
    // have passed through csvField.
    csv += fields.join(QLatin1Char(','));
    csv += QLatin1String("\r\n");
}

QString csvField(const QString &text)
{
    QString field;
    appendCsvField(field, text);
    return field;
}

QString tenths(double value)
{
    // The default separators are the fixed ones.
    QString text;
    // A default RegionalFormat, not the user's, so the file reads the same on every machine.
    appendTenths(text, value, RegionalFormat(), false);
    return text;
}

} // namespace

QByteArray reviewCsv(const Review &review)
{
    QString csv;
    appendLine(csv, {QStringLiteral("path"), QStringLiteral("file"), QStringLiteral("sha256"), QStringLiteral("start"),
                     QStringLiteral("name"), QStringLiteral("recipe"), QStringLiteral("duration_s"),
                     QStringLiteral("records"), QStringLiteral("min_c"), QStringLiteral("max_c"),
                     QStringLiteral("over2_s"), QStringLiteral("over4_s"), QStringLiteral("over6_s"),
                     QStringLiteral("over2_after_lowering_s"), QStringLiteral("over4_after_lowering_s"),
                     QStringLiteral("over6_after_lowering_s"), QStringLiteral("episodes"),
                     QStringLiteral("planned_episodes"), QStringLiteral("lines_not_used"),
                     QStringLiteral("peak_excess_unplanned_c"), QStringLiteral("heat_up_s"), QStringLiteral("flags")});
    for (size_t i = 0; i < review.runs.size(); ++i) {
        const RunDigest &run = review.runs[i];
        // QString::number neither groups digits nor follows the locale.
        QStringList fields{csvField(QDir::toNativeSeparators(run.path)),
                           csvField(QFileInfo(run.path).fileName()),
                           QString::fromLatin1(run.sha256.toHex()),
                           run.start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                           csvField(run.preparationName),
                           csvField(run.recipeKey()),
                           QString::number(run.durationSeconds),
                           QString::number(run.records),
                           tenths(run.lowest),
                           tenths(run.highest)};
        // over and overAfterLowering add one column per entry each, in order. The line stays
        // aligned with the header's three columns apiece only while each holds exactly three
        // values.
        for (const qint64 seconds : run.over)
            fields << QString::number(seconds);
        for (const qint64 seconds : run.overAfterLowering)
            fields << QString::number(seconds);
        fields << QString::number(run.episodes) << QString::number(run.plannedEpisodes)
               << QString::number(run.linesNotUsed) << tenths(run.peakExcessUnplanned)
               << (run.heatUpSeconds ? QString::number(*run.heatUpSeconds) : QString())
               << csvField(runFlags(review, int(i)).join(QLatin1Char(';')));
        appendLine(csv, fields);
    }
    return csv.toUtf8();
}

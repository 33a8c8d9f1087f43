/*
 * Builds the run summary's CSV line and the screen reader's description from the figures that
 * runFigures() works out of a LogTable. runSummaryFigures() writes the eleven numeric fields with
 * a default RegionalFormat, so they read the same on every desk. runSummaryLine() quotes the three
 * text fields and joins them with those figures and the unused-line count. runDescription() works
 * out the same figures again, but writes them with the user's format and in Italian sentences.
 */
#include "core/RunSummary.h"

#include "core/DisplayFormat.h"
#include "core/RunFigures.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The eleven fields from records to heater_on_pct, as the line has them.
QStringList runSummaryFigures(const LogTable &table)
{
    const RunFigures run = runFigures(table);
    // The default separators are the fixed ones: ":" for times, "." for decimals.
    const RegionalFormat fixed;
    // Eleven empty strings: a field that is not filled below, as with a log of no records, stays
    // empty, so the joined line still has all of its commas.
    QStringList fields(11);
    fields[0] = QString::number(run.records);  // QString::number never groups digits nor follows the locale
    // With no records there is no first or last time, so both fields stay empty rather than
    // holding a made-up time.
    if (run.records > 0) {
        appendTimeOfDay(fields[1], run.firstMs, fixed);
        appendTimeOfDay(fields[2], run.lastMs, fixed);
    }
    fields[3] = QString::number(run.phase1);
    fields[4] = QString::number(run.phase2);
    if (run.records > 0) {
        appendTenths(fields[5], run.lowest, fixed, false);
        appendTenths(fields[6], run.highest, fixed, false);
    }
    // The three bands go to fields 7, 8 and 9, which the header names over2_s, over4_s and
    // over6_s.
    for (int band = 0; band < 3; ++band)
        fields[7 + band] = QString::number(run.over[band]);
    // The percentage is worked out from the two counts and needs at least one record, so a log
    // without records leaves heater_on_pct empty.
    if (run.records > 0)
        appendPercentTenths(fields[10], run.heaterOn, run.records, fixed);
    return fields;
}

} // namespace

QString runSummaryHeader()
{
    return QStringLiteral("file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,"
                          "over2_s,over4_s,over6_s,heater_on_pct,lines_not_used");
}


QString runSummaryLine(const QString &logPath, const QString &name, const QString &date, const LogTable &table,
                       qint64 linesNotUsed)
{
    QString line;
    // Only the last part of the path is written: "/data/run7.log" gives "run7.log".
    appendCsvField(line, QFileInfo(logPath).fileName());
    line += QLatin1Char(',');
    appendCsvField(line, name);
    line += QLatin1Char(',');
    appendCsvField(line, date);
    line += QLatin1Char(',');
    // The figures are joined without quoting: the fixed format writes them with "." and no
    // grouping, so none of them holds a comma.
    line += runSummaryFigures(table).join(QLatin1Char(','));
    line += QLatin1Char(',');
    line += QString::number(linesNotUsed);
    return line;
}

QString noRunDescription()
{
    return QStringLiteral("Nessun log caricato.");
}

QString runDescription(const QString &name, const LogTable &table, const RegionalFormat &format)
{
    const RunFigures run = runFigures(table);
    // An empty name gives a sentence saying so; any other name is ended with a full stop.
    QString text = name.isEmpty() ? QStringLiteral("Nome preparazione non rilevato.") : name + QLatin1Char('.');
    if (run.records == 0)
        return text + QStringLiteral(" Nessuna registrazione.");
    text += QLatin1Char(' ');
    // A single record has its first time equal to its last, so only the one time is said.
    if (run.records == 1) {
        text += QStringLiteral("1 registrazione alle ");
    } else {
        // The count is grouped with the user's separators, as the grid shows counts.
        appendGroupedCount(text, run.records, format);
        text += QStringLiteral(" registrazioni dalle ");
        appendTimeOfDay(text, run.firstMs, format);
        text += QStringLiteral(" alle ");
    }
    appendTimeOfDay(text, run.lastMs, format);
    text += QStringLiteral(". Temperatura minima ") + formatCelsius(run.lowest, format)
            + QStringLiteral(", massima ") + formatCelsius(run.highest, format)
            + QStringLiteral(". Sopra il set point con la macchina in marcia, registrazioni di oltre 2 \u00B0C "
                             "e fino a 4 \u00B0C: ")
            + QString::number(run.over[0]) + QStringLiteral("; di oltre 4 \u00B0C e fino a 6 \u00B0C: ")
            + QString::number(run.over[1]) + QStringLiteral("; di oltre 6 \u00B0C: ") + QString::number(run.over[2])
            + QLatin1Char('.');
    return text;
}

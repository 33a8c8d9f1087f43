#include "core/RunSummary.h"

#include "core/DisplayFormat.h"
#include "core/OverTemperature.h"

#include <QFileInfo>

#include <algorithm>

namespace {

void appendTextField(QString &out, const QString &text)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quoted) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

// Rounded in whole tenths of a percent from the counts themselves: a detour
// through a double percentage would meet ties such as 0.15 that it cannot
// hold exactly, and round them the wrong way.
void appendPercentTenths(QString &out, qint64 part, qint64 whole)
{
    const qint64 tenths = (2000 * part + whole) / (2 * whole);
    out += QString::number(tenths / 10);
    out += QLatin1Char('.');
    out += QChar(u'0' + int(tenths % 10));
}

// What the summary line and the chart's description tell of a run, in one
// walk over its records.
struct RunFigures
{
    qint64 records = 0;
    qint64 phase1 = 0;
    qint64 phase2 = 0;
    qint64 over[3] = {0, 0, 0};  // orange, orange-red, red: each record in its highest band only
    qint64 heaterOn = 0;
    double lowest = 0.0;
    double highest = 0.0;
    qint32 firstMs = 0;
    qint32 lastMs = 0;
};

RunFigures runFigures(const LogTable &table)
{
    RunFigures run;
    const LogRecords &records = table.records();
    run.records = records.size();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const LogRecord &record = records[i];
        run.phase1 += record.fase == 1;
        run.phase2 += record.fase == 2;
        run.heaterOn += record.heater;
        switch (overTemperature(record.stato, record.temperatura, record.setPoint)) {
        case OverTemperature::Orange:
            ++run.over[0];
            break;
        case OverTemperature::OrangeRed:
            ++run.over[1];
            break;
        case OverTemperature::Red:
            ++run.over[2];
            break;
        case OverTemperature::None:
            break;
        }
        if (i == 0) {
            run.lowest = run.highest = record.temperatura;
        } else {
            run.lowest = std::min(run.lowest, record.temperatura);
            run.highest = std::max(run.highest, record.temperatura);
        }
    }
    if (run.records > 0) {
        run.firstMs = records[0].timeMs;
        run.lastMs = records[run.records - 1].timeMs;
    }
    return run;
}

// A count with the user's thousand separator, as a week's records read
// better in groups.
void appendGroupedCount(QString &out, qint64 count, const RegionalFormat &format)
{
    const QString digits = QString::number(count);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += format.thousandSeparator;
        out += digits[i];
    }
}

} // namespace

QString runSummaryHeader()
{
    return QStringLiteral("file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,"
                          "over2_s,over4_s,over6_s,heater_on_pct");
}

QStringList runSummaryFigures(const LogTable &table)
{
    const RunFigures run = runFigures(table);
    // The default separators are the fixed ones: ":" for times, "." for decimals.
    const RegionalFormat fixed;
    QStringList fields(11);
    fields[0] = QString::number(run.records);  // QString::number never groups digits nor follows the locale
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
    for (int band = 0; band < 3; ++band)
        fields[7 + band] = QString::number(run.over[band]);
    if (run.records > 0)
        appendPercentTenths(fields[10], run.heaterOn, run.records);
    return fields;
}

QString runSummaryLine(const QString &logPath, const QString &name, const QString &date, const LogTable &table)
{
    QString line;
    appendTextField(line, QFileInfo(logPath).fileName());
    line += QLatin1Char(',');
    appendTextField(line, name);
    line += QLatin1Char(',');
    appendTextField(line, date);
    line += QLatin1Char(',');
    line += runSummaryFigures(table).join(QLatin1Char(','));
    return line;
}

QString noRunDescription()
{
    return QStringLiteral("Nessun log caricato.");
}

QString runDescription(const QString &name, const LogTable &table, const RegionalFormat &format)
{
    const RunFigures run = runFigures(table);
    QString text = name.isEmpty() ? QStringLiteral("Nome preparazione non rilevato.") : name + QLatin1Char('.');
    if (run.records == 0)
        return text + QStringLiteral(" Nessuna registrazione.");
    text += QLatin1Char(' ');
    if (run.records == 1) {
        text += QStringLiteral("1 registrazione alle ");
    } else {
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

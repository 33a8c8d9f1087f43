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

} // namespace

QString runSummaryHeader()
{
    return QStringLiteral("file,name,date,records,first,last,phase1_s,phase2_s,min_c,max_c,"
                          "over2_s,over4_s,over6_s,heater_on_pct");
}

QStringList runSummaryFigures(const LogTable &table)
{
    qint64 phase1 = 0;
    qint64 phase2 = 0;
    qint64 over[3] = {0, 0, 0};
    qint64 heaterOn = 0;
    double lowest = 0.0;
    double highest = 0.0;
    const LogRecords &records = table.records();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const LogRecord &record = records[i];
        phase1 += record.fase == 1;
        phase2 += record.fase == 2;
        heaterOn += record.heater;
        switch (overTemperature(record.stato, record.temperatura, record.setPoint)) {
        case OverTemperature::Orange:
            ++over[0];
            break;
        case OverTemperature::OrangeRed:
            ++over[1];
            break;
        case OverTemperature::Red:
            ++over[2];
            break;
        case OverTemperature::None:
            break;
        }
        if (i == 0) {
            lowest = highest = record.temperatura;
        } else {
            lowest = std::min(lowest, record.temperatura);
            highest = std::max(highest, record.temperatura);
        }
    }

    // The default separators are the fixed ones: ":" for times, "." for decimals.
    const RegionalFormat fixed;
    const qint64 count = records.size();
    QStringList fields(11);
    fields[0] = QString::number(count);  // QString::number never groups digits nor follows the locale
    if (count > 0) {
        appendTimeOfDay(fields[1], records[0].timeMs, fixed);
        appendTimeOfDay(fields[2], records[count - 1].timeMs, fixed);
    }
    fields[3] = QString::number(phase1);
    fields[4] = QString::number(phase2);
    if (count > 0) {
        appendTenths(fields[5], lowest, fixed, false);
        appendTenths(fields[6], highest, fixed, false);
    }
    for (int band = 0; band < 3; ++band)
        fields[7 + band] = QString::number(over[band]);
    if (count > 0)
        appendPercentTenths(fields[10], heaterOn, count);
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

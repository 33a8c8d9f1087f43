#include "core/RunDigest.h"

#include "core/OverTemperature.h"

#include <algorithm>
#include <cmath>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A set point to the thousandth, as a log can write it, with as few
// decimals as keep it but at least one: "115.0", "85.25".
QString setPointText(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && text.at(text.size() - 2) != QLatin1Char('.'))
        text.chop(1);
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

// The first running record of phase 1, from index from on, that reaches its
// set point; -1 when none does.
qsizetype firstReached(const LogRecords &records, qsizetype from)
{
    for (qsizetype i = from; i < records.size(); ++i) {
        const LogRecord &record = records[i];
        if (record.running && record.phase == 1 && reachesSetPoint(record.temperature, record.setPoint))
            return i;
    }
    return -1;
}

std::optional<qint64> heatUpSeconds(const LogRecords &records)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!records[i].running)
            continue;
        // Records are a second apart.
        const qsizetype reached = firstReached(records, i);
        if (reached < 0)
            return std::nullopt;
        return reached - i;
    }
    return std::nullopt;
}

} // namespace

QDate startLineDate(const QString &date)
{
    if (date.size() != 10 || date.at(2) != QLatin1Char('/') || date.at(5) != QLatin1Char('/'))
        return {};
    for (const qsizetype at : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!isDigit(date.at(at)))
            return {};
    }
    return QDate(QStringView(date).sliced(6, 4).toInt(), QStringView(date).sliced(3, 2).toInt(),
                 QStringView(date).sliced(0, 2).toInt());
}

QString RunDigest::recipeKey() const
{
    QString key;
    for (const PhaseSetPoints &phase : recipe) {
        if (!key.isEmpty())
            key += QLatin1Char(';');
        key += QString::number(phase.phase) + QLatin1Char(':');
        for (qsizetype i = 0; i < phase.setPoints.size(); ++i) {
            if (i > 0)
                key += QLatin1Char(',');
            key += setPointText(phase.setPoints[i]);
        }
        if (phase.more)
            key += QLatin1Char('+');
    }
    return key;
}

RunDigest digestRun(const LoadedLog &log)
{
    const RunFigures run = runFigures(*log.table);
    RunDigest digest;
    digest.path = log.source.path;
    digest.sha256 = log.source.sha256;
    digest.size = log.source.size;
    digest.preparationName = log.preparationName;
    digest.preparationDate = log.preparationDate;
    digest.records = run.records;
    digest.linesNotUsed = log.unused.total();
    digest.nul = log.source.cut.has_value();
    digest.nulWithData = log.source.cut && !log.source.cut->onlyPadding;
    digest.restarted = log.unused[UnusedLines::Kind::SecondStart].count > 0;
    digest.recipe = QList<PhaseSetPoints>(run.setPointsWhileRunning.begin(), run.setPointsWhileRunning.end());
    if (run.records == 0)
        return digest;

    // The first record is timed a second after the start line, so a first
    // record at midnight follows a start at 23:59:59 of the start line's day.
    const QDate date = startLineDate(log.preparationDate);
    if (date.isValid()) {
        const qint64 startMs = (run.firstMs - 1000 + LogTable::MsPerDay) % LogTable::MsPerDay;
        digest.start = QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(startMs)), Qt::UTC);
    }
    digest.durationSeconds = run.records - 1;
    digest.lowest = run.lowest;
    digest.highest = run.highest;
    for (int band = 0; band < 3; ++band) {
        digest.over[band] = run.over[band];
        digest.overAfterLowering[band] = run.overAfterLowering[band];
        digest.secondsOver2Unplanned += run.over[band] - run.overAfterLowering[band];
    }
    digest.episodes = qint64(run.episodes.size());
    for (const OverTemperatureEpisode &episode : run.episodes) {
        if (episode.afterSetPointChange) {
            ++digest.plannedEpisodes;
            continue;
        }
        // The log writes thousandths at most: so rounded, the same excursion
        // in two runs gives the same value, whatever the singles' images.
        digest.peakExcessUnplanned = std::max(digest.peakExcessUnplanned, std::round(episode.excess * 1000.0) / 1000.0);
    }
    digest.heatUpSeconds = heatUpSeconds(log.table->records());
    return digest;
}

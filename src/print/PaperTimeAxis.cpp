#include "print/PaperTimeAxis.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// Each divides a day or is a whole number of days, so that every midnight
// the run passes gets a tick of its own when the step is a day or less.
constexpr qint64 Steps[] = {60,    120,   300,   600,   900,    1800,   3600,   7200,
                            10800, 21600, 43200, 86400, 172800, 345600, 604800, 1209600};
constexpr qint64 SecondsPerDay = 86400;

} // namespace

qint64 PaperTimeAxis::step() const
{
    for (const qint64 s : Steps) {
        if (span / s < MaxTicks)
            return s;
    }
    return Steps[std::size(Steps) - 1];
}

QList<TimeTick> PaperTimeAxis::ticks() const
{
    QList<TimeTick> ticks;
    if (span <= 0)
        return ticks;
    const qint64 every = step();
    // Seconds since the first date's midnight: steps of whole days then fall
    // on midnights too.
    const qint64 first = qint64(firstDay) * SecondsPerDay + firstMs / 1000;
    for (qint64 at = (first + every - 1) / every * every; at <= first + span; at += every) {
        const qint64 clock = at % SecondsPerDay;
        const qint64 day = at / SecondsPerDay;
        QString label;
        if (clock != 0) {
            label = QStringLiteral("%1%2%3")
                        .arg(clock / 3600, 2, 10, QLatin1Char('0'))
                        .arg(timeSeparator)
                        .arg(clock / 60 % 60, 2, 10, QLatin1Char('0'));
        } else if (firstDate.isValid()) {
            label = firstDate.addDays(day).toString(QStringLiteral("dd/MM"));
        } else {
            label = QCoreApplication::translate("ReportPdf", "day %1").arg(day + 1);
        }
        ticks.append({at - first, label});
    }
    return ticks;
}

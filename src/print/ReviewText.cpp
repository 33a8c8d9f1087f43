/*
 * Words a periodic review's figures: dates in a fixed day/month/year pattern, times, counts and
 * temperatures through the shared formatting helpers with the regional format the object holds,
 * and durations as hours, minutes and seconds. It also words the review's period and title, a
 * recipe as its phases' set points, and flag codes both as short table words and as long reasons.
 * A flag code it does not know is returned as it is.
 */
#include "print/ReviewText.h"

#include <QStringList>

#include <cstdlib>

QString ReviewText::date(const QDate &date) const
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString ReviewText::dateTime(const QDateTime &time) const
{
    return date(time.date()) + QLatin1Char(' ') + formatTimeOfDay(time.time().msecsSinceStartOfDay(), m_format);
}

QString ReviewText::zonedDateTime(const QDateTime &time) const
{
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    // The sign is taken apart from the size of the offset so that a negative offset prints
    // properly: -19800 s is 330 minutes, which prints as "UTC-05:30".
    return dateTime(time) + QString::asprintf(" UTC%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

QString ReviewText::count(qint64 n) const
{
    return formatCount(n, m_format);
}

QString ReviewText::tenths(double value) const
{
    return formatTenths(value, m_format, false);
}

QString ReviewText::celsius(double value) const
{
    return formatCelsius(value, m_format, false);
}

QString ReviewText::duration(qint64 seconds) const
{
    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Hours do not wrap at 24: 90061 s gives 25 h, 1 min and 1 s, "25:01:01" when the separator is
    // ':'.
    return QString::number(seconds / 3600) + m_format.timeSeparator + twoDigits(seconds / 60 % 60)
           + m_format.timeSeparator + twoDigits(seconds % 60);
}

QString ReviewText::heading(const Review &review) const
{
    // The general title is used only when neither bound is set; a single bound goes through
    // period.
    if (!review.from && !review.to)
        return tr("Periodic review of every run found");
    return tr("Periodic review of the runs %1").arg(period(review));
}

QString ReviewText::period(const Review &review) const
{
    if (review.from && review.to)
        return tr("from %1 to %2", "a period").arg(date(*review.from), date(*review.to));
    if (review.from)
        return tr("from %1 on").arg(date(*review.from));
    if (review.to)
        return tr("up to %1").arg(date(*review.to));
    return tr("every run found");
}

QString ReviewText::recipe(const QList<PhaseSetPoints> &setPoints) const
{
    QStringList phases;
    for (const PhaseSetPoints &phase : setPoints) {
        QStringList values;
        for (const double setPoint : phase.setPoints)
            values << celsius(setPoint);
        QString list = values.join(QStringLiteral(", "));
        if (phase.more)
            list = tr("%1 and others").arg(list);
        phases << tr("Phase %1 %2", "a phase of a recipe and its set points").arg(phase.phase).arg(list);
    }
    // With no phases the recipe reads "no set point while running"; phases are joined by a middle
    // dot.
    return phases.isEmpty() ? tr("no set point while running") : phases.join(QStringLiteral(" \u00B7 "));
}

QString ReviewText::recipeTag(int index)
{
    // Tags count from one: index 0 gives "R1".
    return QStringLiteral("R%1").arg(index + 1);
}

QString ReviewText::flagShort(const QString &code) const
{
    if (code == QLatin1String("beyond_limit"))
        return tr("limit", "a flag: a point beyond a control limit");
    if (code == QLatin1String("run_of_8"))
        return tr("run of 8", "a flag");
    if (code == QLatin1String("unplanned_episode"))
        return tr("episode", "a flag: an episode outside the planned steps");
    if (code == QLatin1String("lines_not_used"))
        return tr("lines", "a flag: lines not used");
    if (code == QLatin1String("nul"))
        return QStringLiteral("NUL");
    if (code == QLatin1String("restart"))
        return tr("restart", "a flag");
    // An unknown code is shown as it is.
    return code;
}

QString ReviewText::flagLong(const QString &code) const
{
    if (code == QLatin1String("beyond_limit"))
        return tr("a point beyond a control limit");
    if (code == QLatin1String("run_of_8"))
        return tr("in a run of 8 or more points on one side of the centre line");
    if (code == QLatin1String("unplanned_episode"))
        return tr("an over-temperature episode outside the planned steps");
    if (code == QLatin1String("lines_not_used"))
        return tr("lines of its log that gave no record");
    if (code == QLatin1String("nul"))
        return tr("a NUL character that ended its log's text");
    if (code == QLatin1String("restart"))
        return tr("the machine restarted during the run");
    return code;
}

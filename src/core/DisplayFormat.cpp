#include "core/DisplayFormat.h"

#include <cmath>
#include <cstdio>

RegionalFormat RegionalFormat::fromLocale(const QLocale &locale)
{
    RegionalFormat format;
    format.decimalSeparator = locale.decimalPoint();
    format.thousandSeparator = locale.groupSeparator();

    // QLocale has no time separator of its own; it is what stands between
    // the hours and the minutes in the locale's short time format.
    const QString pattern = locale.timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < pattern.size() && pattern[i] != u'h' && pattern[i] != u'H')
        ++i;
    while (i < pattern.size() && (pattern[i] == u'h' || pattern[i] == u'H'))
        ++i;
    QString separator;
    bool quoted = false;
    for (; i < pattern.size() && (quoted || pattern[i] != u'm'); ++i) {
        if (pattern[i] == u'\'') {
            quoted = !quoted;
            continue;
        }
        separator += pattern[i];
    }
    separator = separator.trimmed();
    if (!separator.isEmpty())
        format.timeSeparator = separator.left(1);
    return format;
}

namespace {

void appendTwoDigits(QString &out, int value)
{
    out += QChar(u'0' + value / 10);
    out += QChar(u'0' + value % 10);
}

// |value| rounded to whole tenths, ties away from zero, judged on the exact
// value of the double (value * 10 is split into its rounded product and the
// exact error so that 0.15 stored as 0.1499999... rounds down).
// Returns false when the result does not fit in 63 bits.
bool roundedTenths(double magnitude, unsigned long long &tenths)
{
    const double product = magnitude * 10.0;
    if (!(product < 9.0e18))
        return false;
    const double error = std::fma(magnitude, 10.0, -product);  // exact: m * 10 = product + error
    const double floor = std::floor(product);
    // Distance of the exact product above floor + 0.5 is d + error; d is
    // exact whenever the comparison is close.
    const double d = (product - floor) - 0.5;
    tenths = static_cast<unsigned long long>(floor);
    if (d >= -error)
        ++tenths;
    return true;
}

void appendGroupedDigits(QString &out, const char *digits, int count, const QString &separator)
{
    for (int i = 0; i < count; ++i) {
        if (!separator.isEmpty() && i > 0 && (count - i) % 3 == 0)
            out += separator;
        out += QLatin1Char(digits[i]);
    }
}

} // namespace

void appendTimeOfDay(QString &out, qint32 msOfDay, const RegionalFormat &format)
{
    const int seconds = msOfDay / 1000;
    appendTwoDigits(out, seconds / 3600);
    out += format.timeSeparator;
    appendTwoDigits(out, seconds / 60 % 60);
    out += format.timeSeparator;
    appendTwoDigits(out, seconds % 60);
}

QString formatTimeOfDay(qint32 msOfDay, const RegionalFormat &format)
{
    QString out;
    appendTimeOfDay(out, msOfDay, format);
    return out;
}

void appendTenths(QString &out, double value, const RegionalFormat &format, bool grouped)
{
    if (std::isnan(value)) {
        out += QLatin1String("NAN");
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? QLatin1String("-INF") : QLatin1String("INF");
        return;
    }
    const QString &groupSeparator = grouped ? format.thousandSeparator : QString();
    unsigned long long tenths = 0;
    char digits[400];
    int count = 0;
    int fraction = 0;
    bool zero = false;
    if (roundedTenths(std::fabs(value), tenths)) {
        count = std::snprintf(digits, sizeof digits, "%llu", tenths / 10);
        fraction = int(tenths % 10);
        zero = tenths == 0;
    } else {
        // Beyond 63 bits of tenths the value is a whole number anyway.
        count = std::snprintf(digits, sizeof digits, "%.0f", std::fabs(value));
        count = std::min(count, int(sizeof digits) - 1);
    }
    if (value < 0 && !zero)
        out += QLatin1Char('-');
    appendGroupedDigits(out, digits, count, groupSeparator);
    out += format.decimalSeparator;
    out += QChar(u'0' + fraction);
}

QString formatTenths(double value, const RegionalFormat &format, bool grouped)
{
    QString out;
    appendTenths(out, value, format, grouped);
    return out;
}

QString formatCelsius(double value, const RegionalFormat &format)
{
    QString out;
    appendTenths(out, value, format, true);
    out += QStringLiteral(" \u00B0C");
    return out;
}

QString formatFixed(double value, int decimals, const RegionalFormat &format)
{
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), format.decimalSeparator);
    return text;
}

/*
 * Turns times, tenths, counts, percents and CSV fields into text with a RegionalFormat's
 * separators. Each is either appended to a QString or, by the write*Ascii functions, written byte
 * by byte into the caller's buffer. All tenths go through roundedTenths, which rounds on the
 * double's exact value. tenthsText then splits the result into sign, whole digits and tenths digit
 * for both paths. writeTenthsAscii first tries a direct path for values whose tenths fit in 63
 * bits.
 */
#include "core/DisplayFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

RegionalFormat RegionalFormat::fromLocale(const QLocale &locale)
{
    RegionalFormat format;
    format.decimalSeparator = locale.decimalPoint();
    format.thousandSeparator = locale.groupSeparator();

    // QLocale has no time separator of its own; it is what stands between
    // the hours and the minutes in the locale's short time format.
    const QString pattern = locale.timeFormat(QLocale::ShortFormat);
    // The scan skips to the first hour letter and past all hour letters, then gathers text up to
    // the minute letter m. Quote marks are dropped but their contents kept, so "HH 'h' mm" gives "
    // h ", trimmed to "h".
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
    // With no hour letter the gathered text is empty and the default colon stays. Otherwise only
    // the first character is kept.
    if (!separator.isEmpty())
        format.timeSeparator = separator.left(1);
    return format;
}

namespace {

void appendTwoDigits(QString &out, int value)
{
    // Expects 0 to 99, written as its tens digit and then its units digit.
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
    // The negated test also turns NaN away. 9e18 tenths stay below 2^63.
    if (!(product < 9.0e18))
        return false;
    const double error = std::fma(magnitude, 10.0, -product);  // exact: m * 10 = product + error
    const double floor = std::floor(product);
    // Distance of the exact product above floor + 0.5 is d + error; d is
    // exact whenever the comparison is close.
    const double d = (product - floor) - 0.5;
    tenths = static_cast<unsigned long long>(floor);
    // For 0.15, stored just below it, product rounds to 1.5 with floor 1, d = 0 and a negative
    // error, so tenths stays 1 (0.1). For 0.25, which is exact, error and d are both 0, so tenths
    // becomes 3.
    if (d >= -error)
        ++tenths;
    return true;
}

void appendGroupedDigits(QString &out, const char *digits, int count, const QString &separator)
{
    for (int i = 0; i < count; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // 1234567 gives 1,234,567.
        if (!separator.isEmpty() && i > 0 && (count - i) % 3 == 0)
            out += separator;
        out += QLatin1Char(digits[i]);
    }
}

// The decimal digits of value, most significant first; returns their count.
int unsignedDigits(unsigned long long value, char *digits)
{
    // 20 places hold the 20 digits of the largest 64-bit unsigned value.
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

// A value rounded to tenths, in parts: "NAN", "INF" and "-INF" stand alone;
// otherwise an optional minus, the whole part's digits, the tenths digit.
struct TenthsText
{
    const char *special = nullptr;
    bool negative = false;
    int count = 0;
    int fraction = 0;
    // 400 places take the %.0f text of the largest double, 309 digits.
    char digits[400];
};

TenthsText tenthsText(double value)
{
    TenthsText text;
    if (std::isnan(value)) {
        text.special = "NAN";
        return text;
    }
    if (std::isinf(value)) {
        text.special = value < 0 ? "-INF" : "INF";
        return text;
    }
    unsigned long long tenths = 0;
    bool zero = false;
    if (roundedTenths(std::fabs(value), tenths)) {
        text.count = unsignedDigits(tenths / 10, text.digits);
        text.fraction = int(tenths % 10);
        // The sign is dropped only when the rounded magnitude is zero: -0.04 gives 0.0, while
        // -0.05 gives -0.1.
        zero = tenths == 0;
    } else {
        // Beyond 63 bits of tenths the value is a whole number anyway.
        text.count = std::snprintf(text.digits, sizeof text.digits, "%.0f", std::fabs(value));
        text.count = std::min(text.count, int(sizeof text.digits) - 1);
    }
    text.negative = value < 0 && !zero;
    return text;
}

} // namespace

void appendTimeOfDay(QString &out, qint32 msOfDay, const RegionalFormat &format)
{
    // Milliseconds are cut to whole seconds: 45296789 gives 45296 s, shown as 12:34:56.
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
    const TenthsText text = tenthsText(value);
    if (text.special) {
        out += QLatin1String(text.special);
        return;
    }
    if (text.negative)
        out += QLatin1Char('-');
    // An empty separator turns grouping off in appendGroupedDigits.
    appendGroupedDigits(out, text.digits, text.count, grouped ? format.thousandSeparator : QString());
    out += format.decimalSeparator;
    out += QChar(u'0' + text.fraction);
}

char *writeTenthsAscii(char *out, double value, char decimalSeparator)
{
    // The report's millions of cells take this way: no text in between.
    unsigned long long tenths = 0;
    // This path leaves NaN, infinities and values too large for 63 bits of tenths to tenthsText,
    // and so skips filling its 400-character buffer.
    if (std::isfinite(value) && roundedTenths(std::fabs(value), tenths)) {
        if (value < 0 && tenths != 0)
            *out++ = '-';
        // 20 places hold any whole part below 2^63 / 10.
        char digits[20];
        char *const end = digits + sizeof digits;
        char *first = end;
        unsigned long long whole = tenths / 10;
        do {
            *--first = char('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        std::memcpy(out, first, size_t(end - first));
        out += end - first;
        *out++ = decimalSeparator;
        *out++ = char('0' + tenths % 10);
        return out;
    }
    const TenthsText text = tenthsText(value);
    if (text.special) {
        const size_t length = std::strlen(text.special);
        std::memcpy(out, text.special, length);
        return out + length;
    }
    if (text.negative)
        *out++ = '-';
    std::memcpy(out, text.digits, size_t(text.count));
    out += text.count;
    *out++ = decimalSeparator;
    *out++ = char('0' + text.fraction);
    return out;
}

char *writeTimeOfDayAscii(char *out, qint32 msOfDay, char timeSeparator)
{
    const int seconds = msOfDay / 1000;
    const int parts[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            *out++ = timeSeparator;
        *out++ = char('0' + parts[i] / 10);
        *out++ = char('0' + parts[i] % 10);
    }
    return out;
}

char *writeIntegerAscii(char *out, int value)
{
    if (value < 0) {
        *out++ = '-';
        // Negating in unsigned arithmetic gives the magnitude even of the lowest int, whose
        // negation does not fit in an int.
        return out + unsignedDigits(0ULL - static_cast<unsigned long long>(value), out);
    }
    return out + unsignedDigits(static_cast<unsigned long long>(value), out);
}

bool RegionalFormat::hasAsciiSeparators() const
{
    // A separator counts as ASCII when it is one UTF-16 unit below 0x80. The thousand separator is
    // not checked because the ASCII writers never group.
    const auto ascii = [](const QString &separator) { return separator.size() == 1 && separator[0].unicode() < 0x80; };
    return ascii(timeSeparator) && ascii(decimalSeparator);
}

QString formatTenths(double value, const RegionalFormat &format, bool grouped)
{
    QString out;
    appendTenths(out, value, format, grouped);
    return out;
}

QString formatCelsius(double value, const RegionalFormat &format, bool grouped)
{
    return formatTenths(value, format, grouped) + QStringLiteral(" \u00B0C");
}

QString formatFixed(double value, int decimals, const RegionalFormat &format)
{
    // QString::number always writes '.', whatever the locale, so that point is swapped for the
    // regional separator.
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), format.decimalSeparator);
    return text;
}

void appendGroupedCount(QString &out, qint64 count, const RegionalFormat &format)
{
    if (count < 0) {
        out += QLatin1Char('-');
        count = -count;
    }
    const QString digits = QString::number(count);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // 604800 gives 604, the separator, then 800.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += format.thousandSeparator;
        out += digits[i];
    }
}

QString formatCount(qint64 count, const RegionalFormat &format)
{
    QString text;
    appendGroupedCount(text, count, format);
    return text;
}

void appendPercentTenths(QString &out, qint64 part, qint64 whole, const RegionalFormat &format)
{
    // Adding whole before dividing by 2 x whole rounds halves up: part 3 of whole 2000 gives (6000
    // + 2000) / 4000 = 2 tenths, shown as 0.2.
    const qint64 tenths = (2000 * part + whole) / (2 * whole);
    out += QString::number(tenths / 10);
    out += format.decimalSeparator;
    out += QChar(u'0' + int(tenths % 10));
}

void appendCsvField(QString &out, const QString &text)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quoted) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar c : text) {
        // Doubling each quote turns a"b into "a""b".
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

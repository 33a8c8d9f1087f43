#pragma once

#include <QLocale>
#include <QString>

// The user's regional separators, taken once so that everything formatted in
// one go uses the same ones.
struct RegionalFormat
{
    QString timeSeparator = QStringLiteral(":");
    QString decimalSeparator = QStringLiteral(".");
    QString thousandSeparator = QStringLiteral(",");

    static RegionalFormat fromLocale(const QLocale &locale);

    // True when the time and decimal separators are one ASCII character
    // each: text made with them is then the same in every code page.
    bool hasAsciiSeparators() const;
};

// "hh:nn:ss": 24-hour clock, two digits each, the time separator between.
void appendTimeOfDay(QString &out, qint32 msOfDay, const RegionalFormat &format);
QString formatTimeOfDay(qint32 msOfDay, const RegionalFormat &format);

// The value to the nearest tenth (ties away from zero), with at least one
// digit before the decimal separator, one after it, and a minus sign when
// negative. A value that rounds to zero shows as 0.0, never -0.0.
// grouped: thousands separated by the thousand separator (",0.0");
// otherwise no grouping ("#0.0").
void appendTenths(QString &out, double value, const RegionalFormat &format, bool grouped);
QString formatTenths(double value, const RegionalFormat &format, bool grouped);

// "%.<decimals>f" with the decimal separator in place of ".": no grouping,
// a minus sign when negative.
QString formatFixed(double value, int decimals, const RegionalFormat &format);

// ",0.0 °C;-,0.0 °C": tenths, grouped unless asked not to be, followed by a
// space and "°C".
QString formatCelsius(double value, const RegionalFormat &format, bool grouped = true);

// A whole count with the thousand separator between groups of three digits
// ("604.800" under Italian settings): big counts read better in groups.
void appendGroupedCount(QString &out, qint64 count, const RegionalFormat &format);
QString formatCount(qint64 count, const RegionalFormat &format);

// 100 x part / whole to one decimal, halves away from zero, worked out on the
// counts themselves so that 3 of 2000 gives 0.2 although 0.15 has no exact
// double. whole must be positive.
void appendPercentTenths(QString &out, qint64 part, qint64 whole, const RegionalFormat &format);

// text as a field of a CSV line (RFC 4180): quoted when it holds a comma, a
// double quote, a CR or an LF, with each inner quote doubled; otherwise as
// it is, spaces included.
void appendCsvField(QString &out, const QString &text);

// The same texts as appendTimeOfDay, appendTenths (not grouped) and
// QString::number, written as ASCII for separators that are ASCII: the
// report's millions of cells without a string each. Each returns the end of
// what it wrote; a tenths text needs room for 330 characters.
char *writeTimeOfDayAscii(char *out, qint32 msOfDay, char timeSeparator);
char *writeTenthsAscii(char *out, double value, char decimalSeparator);
char *writeIntegerAscii(char *out, int value);

// The texts the grid, the report and the run summary show numbers and times
// in: tenths rounded away from zero, degrees with grouping, the time of day,
// and the separators taken from the regional settings.
#include "core/DisplayFormat.h"

#include <QtTest>

#include <limits>

// Each *_data slot adds columns and rows, and QtTest runs the matching slot once per row, taking
// the row's values with QFETCH.
class TestDisplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void tenths_data();
    void tenths();
    void celsius_data();
    void celsius();
    void timeOfDay();
    void separatorsFromLocale_data();
    void separatorsFromLocale();
};

void TestDisplayFormat::tenths_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("text");

    // Ties are judged on the double's exact binary value, not on its literal. 0.25 is exact, so it
    // is a true tie and rounds away from zero, while 0.15 is stored below the tie and rounds down.
    QTest::newRow("62.5") << 62.5 << "." << false << "62.5";
    QTest::newRow("60") << 60.0 << "." << false << "60.0";
    QTest::newRow("comma") << 23.4 << "," << false << "23,4";
    QTest::newRow("tie away from zero") << 0.25 << "." << false << "0.3";
    QTest::newRow("negative tie away from zero") << -0.25 << "." << false << "-0.3";
    QTest::newRow("just below a tie") << 0.15 << "." << false << "0.1";  // 0.1499999999999999944...
    // 25.25 is exact as a float, so widening it keeps a true tie, which rounds away from zero to
    // 25.3.
    QTest::newRow("stored float") << double(25.25f) << "." << false << "25.3";
    // The expectation rests on rounding the float's exact stored value, which lies just above the
    // tie.
    QTest::newRow("stored float below tie") << double(62.45f) << "." << false << "62.5";  // 62.450000762...
    QTest::newRow("negative") << -3.5 << "." << false << "-3.5";
    // A value that rounds to zero loses its sign, so the text is never "-0.0"; negative zero
    // behaves the same way.
    QTest::newRow("rounds to zero: no minus") << -0.04 << "." << false << "0.0";
    QTest::newRow("negative zero") << -0.0 << "." << false << "0.0";
    QTest::newRow("no grouping in the report") << 1234.56 << "." << false << "1234.6";
    QTest::newRow("grouping in the grid") << 1234.56 << "." << true << "1,234.6";
    QTest::newRow("millions") << -1234567.0 << "." << true << "-1,234,567.0";
    QTest::newRow("99.95 carries") << 99.95 << "." << false << "100.0";  // 99.9500000000000028...
    // 1e30 has no exact double, so the expected text is every integer digit of the nearest double,
    // with no exponent form.
    QTest::newRow("huge") << 1e30 << "." << false << "1000000000000000019884624838656.0";
    // The expected digits come from Qt's own full 'f' expansion with no decimals, followed by
    // ".0".
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "." << false
                                    << QString::number(std::numeric_limits<double>::max(), 'f', 0) + ".0";
    // NaN and infinity become upper-case words with no decimal part, and infinity keeps its minus
    // sign.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "." << false << "NAN";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "." << false << "-INF";
}

void TestDisplayFormat::tenths()
{
    QFETCH(double, value);
    QFETCH(QString, decimal);
    QFETCH(bool, grouped);
    QFETCH(QString, text);
    RegionalFormat format;
    format.decimalSeparator = decimal;
    // The thousand separator is always the other of "." and ",", so it never equals the decimal
    // separator.
    format.thousandSeparator = decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    QString tenths;
    appendTenths(tenths, value, format, grouped);
    QCOMPARE(tenths, text);
    // The report's ASCII writer gives the same text.
    if (!grouped) {
        // The largest double has 309 integer digits; with a sign, a separator and a tenth, that
        // still fits in 400 bytes.
        char buffer[400];
        // Only the first character of the separator is passed. The writer returns the end of its
        // text and adds no terminator, so the length is end - buffer.
        const char *end = writeTenthsAscii(buffer, value, decimal.at(0).toLatin1());
        QCOMPARE(QString::fromLatin1(buffer, end - buffer), text);
    }
}

// Unlike appendTenths with grouping off, these rows always group thousands, and the unit follows
// after a space.
void TestDisplayFormat::celsius_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("text");
    QTest::newRow("62.5 point") << 62.5 << "," << "." << "62.5 °C";
    QTest::newRow("1234.56 point") << 1234.56 << "," << "." << "1,234.6 °C";
    QTest::newRow("-3.5 point") << -3.5 << "," << "." << "-3.5 °C";
    QTest::newRow("62.5 comma") << 62.5 << "." << "," << "62,5 °C";
    QTest::newRow("1234.56 comma") << 1234.56 << "." << "," << "1.234,6 °C";
    QTest::newRow("-3.5 comma") << -3.5 << "." << "," << "-3,5 °C";
}

void TestDisplayFormat::celsius()
{
    QFETCH(double, value);
    QFETCH(QString, thousands);
    QFETCH(QString, decimal);
    QFETCH(QString, text);
    RegionalFormat format;
    format.thousandSeparator = thousands;
    format.decimalSeparator = decimal;
    QCOMPARE(formatCelsius(value, format), text);
}

// The argument is milliseconds since midnight, with hours, minutes and seconds each padded to two
// digits. For example, 36'001'000 gives 10:00:01, and 86'399'999 is cut, not rounded, to 23:59:59.
void TestDisplayFormat::timeOfDay()
{
    RegionalFormat format;
    QCOMPARE(formatTimeOfDay(0, format), QStringLiteral("00:00:00"));
    QCOMPARE(formatTimeOfDay(((10 * 60 + 0) * 60 + 1) * 1000, format), QStringLiteral("10:00:01"));
    QCOMPARE(formatTimeOfDay(86'399'999, format), QStringLiteral("23:59:59"));
    // Changing only timeSeparator changes both separators in the time text.
    format.timeSeparator = QStringLiteral(".");
    QCOMPARE(formatTimeOfDay(((9 * 60 + 5) * 60 + 7) * 1000, format), QStringLiteral("09.05.07"));
}

void TestDisplayFormat::separatorsFromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("decimal");
    // The Italian row pairs ":" with ","; the Finnish row expects "." between the time fields.
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << ":" << ".";
    QTest::newRow("it_IT") << QLocale(QLocale::Italian, QLocale::Italy) << ":" << ",";
    QTest::newRow("fi_FI") << QLocale(QLocale::Finnish, QLocale::Finland) << "." << ",";
}

void TestDisplayFormat::separatorsFromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, time);
    QFETCH(QString, decimal);
    const RegionalFormat format = RegionalFormat::fromLocale(locale);
    QCOMPARE(format.timeSeparator, time);
    QCOMPARE(format.decimalSeparator, decimal);
}

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"

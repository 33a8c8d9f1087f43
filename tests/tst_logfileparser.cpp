// The parser itself: the fixed positions of the header and data lines, the
// seconds counted from the date line, the number fields and every line that
// gave no record, by its kind. How the bytes become lines is the text reader's
// (tst_logtextreader).
#include "TestSupport.h"

#include "core/AppError.h"
#include "core/LogFileParser.h"
#include "core/LogTable.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Everything a parse left behind, kept even when parseFile threw, so a row can check what was
// taken before the error.
struct Outcome
{
    QString nome;
    QString date;
    QString error;
    QStringList records;  // "hh:mm:ss R|S phase temperature setPoint H|-"
    UnusedLines unused;
    // The table's own record counts at which restarts were marked, checked in unusedLines against
    // the further start lines.
    std::vector<qsizetype> restarts;
};

QString describe(const LogRecord &r)
{
    // Hours are not taken modulo 24, so the 00:00:00 in the midnight-wrap row shows that the
    // stored time itself went back to zero.
    const int s = r.timeMs / 1000;
    // Temperature and set point are printed with 17 significant digits, so a float-rounded value
    // shows all of its digits and matches f exactly.
    return QStringLiteral("%1:%2:%3 %4 %5 %6 %7 %8")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(r.running ? QLatin1Char('R') : QLatin1Char('S'))
        .arg(r.phase)
        .arg(r.temperature, 0, 'g', 17)
        .arg(r.setPoint, 0, 'g', 17)
        .arg(r.heater ? QLatin1Char('H') : QLatin1Char('-'));
}

// Writes the bytes to a file in a temporary folder, removed when dir goes out of scope, and parses
// that file into a freshly opened table.
Outcome parseFileBytes(const QByteArray &bytes)
{
    QTemporaryDir dir;
    // Every date the rows expect comes from the file's date line, not from this name.
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    if (!writeFile(path, bytes))
        qFatal("cannot write fixture");

    Outcome outcome;
    LogTable table;
    table.open();
    LogFileParser parser(table);
    // Only AppError is caught; any other exception leaves the test.
    try {
        parser.parseFile(path);
    } catch (const AppError &error) {
        outcome.error = error.text();
    }
    // Read after a throw too: the hour-24 row expects the name and date that were taken before the
    // time failed.
    outcome.nome = parser.preparationName();
    outcome.date = parser.preparationDate();
    outcome.unused = parser.unusedLines();
    outcome.restarts = table.restarts();
    for (const LogRecord &r : table.records())
        outcome.records << describe(r);
    return outcome;
}

// The float nearest to a decimal, as the table stores a measured value.
QString f(double value)
{
    // For example, 25.5 fits a float exactly and prints as 25.5, while 25.3 becomes
    // 25.299999237060546875 and prints as 25.299999237060547.
    return QString::number(double(float(value)), 'g', 17);
}

QByteArray lines(std::initializer_list<const char *> list, const char *eol = "\r\n")
{
    // Every line gets eol, the last one too, so only rows that build their bytes by hand can end
    // without a line end.
    QByteArray out;
    for (const char *line : list)
        out += QByteArray(line) + eol;
    return out;
}

// The start time; each record counts one second on from it, so the first one is 10:15:31.
const char *const DateLine = "*DATE_TIME=2023/12/20 10:15:30";

} // namespace

class TestLogFileParser : public QObject
{
    Q_OBJECT

private slots:
    void parsesFile_data();
    void parsesFile();
    void decimalFields_data();
    void decimalFields();
    void decimalFieldsIgnoreLocale();
    void decimalFieldsMatchExactConversion();
    void integerFields_data();
    void integerFields();
    void headerInEitherOrder();
    void unusedLines_data();
    void unusedLines();
};

void TestLogFileParser::parsesFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("error");

    const QString t1 = QStringLiteral("10:15:31");

    // Field positions in "#R 1 025.5 060.0 P=075 H": the flag is at 1, the phase at 3, the
    // temperature at 5 to 9 and the set point at 11 to 15, so a 16-character line ends just after
    // the set point.
    QTest::newRow("three lines, one second apart")
        << lines({DateLine, "PREP=Olio CBD", "#R 1 025.5 060.0 P=075 H", "#S 2 026.0 060.0 P=000 -",
                  "#R 1 100.0 115.0 P=075 H"})
        << "Olio CBD" << "20/12/2023"
        << QStringList{"10:15:31 R 1 " + f(25.5) + " 60 H", "10:15:32 S 2 26 60 -",
                       "10:15:33 R 1 100 115 H"}
        << QString();
    // The bad line gives no record and takes no second: the next good one is 10:15:32, not
    // 10:15:33.
    QTest::newRow("bad line takes no second")
        << lines({DateLine, "#R 1 025.5 060.0 P=075 H", "#R 1 abcde 060.0 P=075 H", "#R 1 026.5 060.0 P=075 H"})
        << "" << "20/12/2023"
        << QStringList{"10:15:31 R 1 " + f(25.5) + " 60 H", "10:15:32 R 1 " + f(26.5) + " 60 H"} << QString();
    QTest::newRow("data before the date line is ignored")
        << lines({"#R 1 099.0 060.0 P=075 H", "PREP=X", DateLine, "#R 1 025.0 060.0 P=075 H"})
        << "X" << "20/12/2023" << QStringList{"10:15:31 R 1 25 60 H"} << QString();
    QTest::newRow("second date line changes nothing")
        << lines({DateLine, "#R 1 025.0 060.0", "*DATE_TIME=1999/01/02 03:04:05", "#R 1 025.0 060.0"})
        << "" << "20/12/2023" << QStringList{"10:15:31 R 1 25 60 -", "10:15:32 R 1 25 60 -"} << QString();
    // The first name that is not empty wins, so PREP=Third is never used.
    QTest::newRow("empty name, later name counts")
        << lines({"PREP=", DateLine, "PREP=Second", "PREP=Third"}) << "Second" << "20/12/2023" << QStringList()
        << QString();
    // Counting on from 23:59:58, the second record falls on 00:00:00 and the third on 00:00:01.
    QTest::newRow("midnight wrap")
        << lines({"*DATE_TIME=2023/12/20 23:59:58", "#R 1 025.0 060.0", "#R 1 025.0 060.0", "#R 1 025.0 060.0"})
        << "" << "20/12/2023"
        << QStringList{"23:59:59 R 1 25 60 -", "00:00:00 R 1 25 60 -", "00:00:01 R 1 25 60 -"} << QString();
    // Only upper-case R and H mean on; any other flag reads as off.
    QTest::newRow("lower-case flags mean off")
        << lines({DateLine, "#r 1 025.0 060.0 P=075 h"}) << "" << "20/12/2023"
        << QStringList{t1 + " S 1 25 60 -"} << QString();
    QTest::newRow("16-character line: heater off")
        << lines({DateLine, "#R 2 025.0 060.0"}) << "" << "20/12/2023" << QStringList{t1 + " R 2 25 60 -"}
        << QString();
    QTest::newRow("leading blanks and tabs are trimmed")
        << lines({"  \t*DATE_TIME=2023/12/20 10:15:30", " \t #R 1 025.0 060.0 P=075 H  "}) << ""
        << "20/12/2023" << QStringList{t1 + " R 1 25 60 H"} << QString();
    // The marker is found after "xx", but the fields are read from the line's start, so every
    // field shifts by two: the date shows as "2//3//E=20" and the second field holds "5:", which
    // fails.
    QTest::newRow("date marker after other text: positions from line start")
        << lines({"xx*DATE_TIME=2023/12/20 10:15:30", "#R 1 025.0 060.0"}) << "" << "2//3//E=20"
        << QStringList() << "'5:' is not a valid integer value";
    // "06" is a short set point and reads as 6, but a line that ends at or just after the
    // temperature has no set point and gives no record.
    QTest::newRow("line ends inside the set point")
        << lines({DateLine, "#R 1 025.0 06", "#R 1 025.0", "#R 1 025.0 "}) << "" << "20/12/2023"
        << QStringList{t1 + " R 1 25 6 -"} << QString();
    // An "x" or a blank phase gives no record, while any single digit, 9 included, is kept.
    QTest::newRow("phase must be one digit")
        << lines({DateLine, "#R x 025.0 060.0", "#R   025.0 060.0", "#R 9 025.0 060.0"}) << ""
        << "20/12/2023" << QStringList{t1 + " R 9 25 60 -"} << QString();
    QTest::newRow("lone CR and lone LF end lines")
        << QByteArray("*DATE_TIME=2023/12/20 10:15:30\r#R 1 025.0 060.0\n#R 1 026.0 060.0\r\n")
        << "" << "20/12/2023" << QStringList{t1 + " R 1 25 60 -", "10:15:32 R 1 26 60 -"} << QString();
    QTest::newRow("last line without line end")
        << QByteArray("*DATE_TIME=2023/12/20 10:15:30\r\n#R 1 025.0 060.0") << "" << "20/12/2023"
        << QStringList{t1 + " R 1 25 60 -"} << QString();
    // The cut line "#R 1 02" before the NUL gives no record, and the two lines after it are never
    // read.
    QTest::newRow("NUL ends the text")
        << QByteArray("*DATE_TIME=2023/12/20 10:15:30\r\n#R 1 025.0 060.0\r\n#R 1 02") + QByteArray(1, '\0')
               + QByteArray("6.0 060.0\r\n#R 1 027.0 060.0\r\n")
        << "" << "20/12/2023" << QStringList{t1 + " R 1 25 60 -"} << QString();
    QTest::newRow("no date line: no records")
        << lines({"PREP=Only name", "#R 1 025.0 060.0"}) << "Only name" << "" << QStringList() << QString();
    QTest::newRow("empty file") << QByteArray() << "" << "" << QStringList() << QString();

    // The name and date are taken before the time fails, so the outcome keeps "N" and "20/12/2023"
    // next to the error and has no records.
    QTest::newRow("hour 24: time error, date already shown")
        << lines({"PREP=N", "*DATE_TIME=2023/12/20 24:00:00", "#R 1 025.0 060.0"}) << "N" << "20/12/2023"
        << QStringList() << "Invalid argument to time encode";
    QTest::newRow("minute 60") << lines({"*DATE_TIME=2023/12/20 10:60:00"}) << "" << "20/12/2023" << QStringList()
                               << "Invalid argument to time encode";
    QTest::newRow("negative second") << lines({"*DATE_TIME=2023/12/20 10:15:-1"}) << "" << "20/12/2023"
                                     << QStringList() << "Invalid argument to time encode";
    // All three time fields are bad, and the error names the second's "3z", so the second is
    // converted first.
    QTest::newRow("bad second is reported first")
        << lines({"*DATE_TIME=2023/12/20 1x:1y:3z", "PREP=late"}) << "" << "20/12/2023" << QStringList()
        << "'3z' is not a valid integer value";
    QTest::newRow("date line ending before the second")
        << lines({"*DATE_TIME=2023/12/20 10:15"}) << "" << "20/12/2023" << QStringList()
        << "'' is not a valid integer value";
    // A one-digit second, "3", starts the count at 10:15:03, so the first record is 10:15:04.
    QTest::newRow("date line ending inside the second")
        << lines({"*DATE_TIME=2023/12/20 10:15:3", "#R 1 025.0 060.0"}) << "" << "20/12/2023"
        << QStringList{"10:15:04 R 1 25 60 -"} << QString();
    // " 9", "+5" and " 7" convert as 9, 5 and 7, so the start is 09:05:07 and the first record
    // 09:05:08.
    QTest::newRow("spaces and sign in the time fields")
        << lines({"*DATE_TIME=2023/12/20  9:+5: 7", "#R 1 025.0 060.0"}) << "" << "20/12/2023"
        << QStringList{"09:05:08 R 1 25 60 -"} << QString();
}

void TestLogFileParser::parsesFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, nome);
    QFETCH(QString, date);
    QFETCH(QStringList, records);
    QFETCH(QString, error);

    const Outcome outcome = parseFileBytes(bytes);
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.nome, nome);
    QCOMPARE(outcome.date, date);
    QCOMPARE(outcome.records, records);
}

void TestLogFileParser::decimalFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<double>("value");

    // Point and comma both work as the decimal separator; spaces may lead or trail, but a tab or
    // an inner space fails.
    QTest::newRow("point") << "025.5" << true << 25.5;
    QTest::newRow("comma") << "025,5" << true << 25.5;
    QTest::newRow("spaces then digits") << "   25" << true << 25.0;
    QTest::newRow("trailing spaces") << "25   " << true << 25.0;
    QTest::newRow("negative") << "-03.5" << true << -3.5;
    QTest::newRow("plus") << "+25.3" << true << 25.3;
    QTest::newRow("exponent") << "1.5E2" << true << 150.0;
    QTest::newRow("negative exponent") << "25e-1" << true << 2.5;
    QTest::newRow("only fraction") << "  .5 " << true << 0.5;
    QTest::newRow("no fraction digits") << "  25." << true << 25.0;
    QTest::newRow("letters") << "abcde" << false << 0.0;
    QTest::newRow("two points") << "2.5.1" << false << 0.0;
    QTest::newRow("grouping") << "1,2.5" << false << 0.0;
    QTest::newRow("exponent without digits") << "25E  " << false << 0.0;
    QTest::newRow("space inside") << "2 5.0" << false << 0.0;
    QTest::newRow("sign alone") << "  -  " << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "     " << false << 0.0;
    // 1E39 is beyond single precision, so it fails even though a double could hold it.
    QTest::newRow("beyond single precision") << "1E39" << false << 0.0;
    QTest::newRow("beyond double") << "9E999" << false << 0.0;
    QTest::newRow("tab") << "\t25.0" << false << 0.0;
    QTest::newRow("infinity word") << "INF" << false << 0.0;
    QTest::newRow("signed infinity word") << "-inf" << false << 0.0;
    QTest::newRow("not-a-number word") << "nan" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x1A" << false << 0.0;
    QTest::newRow("sign after sign") << "+-5.0" << false << 0.0;
    QTest::newRow("exponent with plus") << "+1e+1" << true << 10.0;
    // U+0130 has 0x30, the digit 0, as its low byte; a conversion that kept only that byte would
    // read 250.5, so the field must fail instead.
    QTest::newRow("character that cuts to a digit") << QString::fromUtf16(u"25\u0130.5") << false << 0.0;
}

void TestLogFileParser::decimalFields()
{
    QFETCH(QString, field);
    QFETCH(bool, converts);
    QFETCH(double, value);

    const std::optional<double> parsed = LogFileParser::parseDecimal(field);
    QCOMPARE(parsed.has_value(), converts);
    if (converts) {
        // Stored as the machine measured it: the nearest single-precision value.
        QCOMPARE(*parsed, double(float(value)));
    }
}

void TestLogFileParser::decimalFieldsIgnoreLocale()
{
    // The file's decimal point is fixed by the machine: a "." locale and a ","
    // locale read the same values.
    const QByteArray bytes = lines({DateLine, "#R 1 025.5 060,0 P=075 H", "#R 1 025,3 060.5 P=075 H"});
    // The same bytes are parsed under an English and an Italian default locale, and both must give
    // the same records.
    QStringList results;
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Italian, QLocale::Italy)}) {
        const DefaultLocaleOverride regional(locale);
        results << parseFileBytes(bytes).records.join(QLatin1Char('|'));
    }
    QCOMPARE(results[0], results[1]);
    QCOMPARE(results[0], QStringList({"10:15:31 R 1 " + f(25.5) + " 60 H", "10:15:32 R 1 " + f(25.3) + " " + f(60.5) + " H"})
                             .join(QLatin1Char('|')));
    // The exact float value of 25.3, which is what f(25.3) prints to 17 digits.
    QCOMPARE(double(float(25.3)), 25.299999237060546875);
}

void TestLogFileParser::decimalFieldsMatchExactConversion()
{
    // Every five-character field of the forms the machine writes, against
    // the C library's correctly rounded conversion.
    for (int n = 0; n < 100000; ++n) {
        // n = 12345 gives "234.5", "12345" and "-34.5"; across all n every text of each form is
        // checked, and the longest, 5 characters and the terminator, fits the 8-byte buffers.
        char forms[3][8];
        std::snprintf(forms[0], sizeof forms[0], "%03d.%d", n / 10 % 1000, n % 10);
        std::snprintf(forms[1], sizeof forms[1], "%05d", n);
        std::snprintf(forms[2], sizeof forms[2], "-%02d.%d", n / 10 % 100, n % 10);
        for (const char *text : forms) {
            const std::optional<double> parsed = LogFileParser::parseDecimal(QString::fromLatin1(text));
            QVERIFY2(parsed, text);
            // from_chars, unlike strtod, is not swayed by LC_NUMERIC.
            double exact = 0.0;
            std::from_chars(text, text + std::strlen(text), exact);
            // Compared after rounding to float, the same way decimalFields compares.
            const double expected = double(float(exact));
            if (*parsed != expected)
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3").arg(text).arg(*parsed, 0, 'g', 17).arg(expected, 0, 'g', 17)));
        }
    }
}

void TestLogFileParser::integerFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");  // -1000: does not convert

    // A digit may come after a space or a sign but not before one: " 7" and "-7" convert, "7 "
    // does not, and the "$" hex marker is refused.
    QTest::newRow("two digits") << "07" << 7;
    QTest::newRow("space digit") << " 7" << 7;
    QTest::newRow("sign digit") << "-7" << -7;
    QTest::newRow("one digit") << "7" << 7;
    QTest::newRow("digit space") << "7 " << -1000;
    QTest::newRow("empty") << "" << -1000;
    QTest::newRow("blank") << "  " << -1000;
    QTest::newRow("sign only") << " +" << -1000;
    QTest::newRow("hex marker") << "$A" << -1000;
    QTest::newRow("letter") << "1a" << -1000;
}

void TestLogFileParser::integerFields()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    const std::optional<int> parsed = LogFileParser::parseInteger(field);
    QCOMPARE(parsed.value_or(-1000), value);
}

void TestLogFileParser::headerInEitherOrder()
{
    // The name line before the date line: both are read all the same.
    const Outcome outcome = parseFileBytes(lines({"PREP=Name", DateLine}));
    QCOMPARE(outcome.nome, QStringLiteral("Name"));
    QCOMPARE(outcome.date, QStringLiteral("20/12/2023"));
}

// The lines listed, in line order: "<number> <kind>", a further start line
// with its date and time and the records before it.
QStringList describe(const UnusedLines &unused)
{
    // The texts follow Kind's order: the further start lines that unusedLines reads through
    // Kind::SecondStart are the ones printed as "start".
    static const char *const kinds[UnusedLines::KindCount] = {"data", "before", "other", "start", "name"};
    QList<std::pair<qint64, QString>> listed;
    for (int k = 0; k < UnusedLines::KindCount; ++k) {
        // The .first of each kind holds the lines listed for it, which may be fewer than the
        // kind's share of the total.
        for (const UnusedLines::Line &line : unused[UnusedLines::Kind(k)].first) {
            QString text = QStringLiteral("%1 %2").arg(line.number).arg(QLatin1String(kinds[k]));
            if (!line.startText.isEmpty())
                text += QStringLiteral(" %1 after %2").arg(line.startText).arg(line.recordsBefore);
            listed.append({line.number, text});
        }
    }
    // Pairs sort by line number first, which merges the kinds back into file order.
    std::sort(listed.begin(), listed.end());
    QStringList texts;
    for (const auto &[number, text] : listed)
        texts << text;
    return texts;
}

void TestLogFileParser::unusedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<qint64>("total");

    // Phase, temperature and set point that do not convert.
    const std::initializer_list<const char *> mixed{DateLine, "#R 1 025.0 060.0", "#R x 025.0 060.0",
                                                    "#R 1 025.0 060.0", "#R 1 abcde 060.0", "#R 1 025.0 06x.0"};
    const QStringList mixedSkipped{"3 data", "5 data", "6 data"};
    QTest::newRow("good file") << lines({DateLine, "PREP=X", "#R 1 025.0 060.0 P=075 H", "#S 2 026.0 060.0"})
                               << QStringList() << qint64(0);
    QTest::newRow("LF") << lines(mixed, "\n") << mixedSkipped << qint64(3);
    QTest::newRow("CR LF") << lines(mixed, "\r\n") << mixedSkipped << qint64(3);
    QTest::newRow("lone CR") << lines(mixed, "\r") << mixedSkipped << qint64(3);
    // Blank lines count in the numbering, so the two bad lines are 3 and 8, but blank lines are
    // never listed nor counted in the total.
    QTest::newRow("blank lines are lines, and not listed")
        << lines({DateLine, "", "#R x", "  ", "\t", "#R 1 025.0 060.0", "", "#R 1 abcde 060.0"})
        << QStringList{"3 data", "8 data"} << qint64(2);
    QTest::newRow("blank lines of each line end")
        << QByteArray(DateLine) + "\r\n\n\r\r\n#R x\r\n" << QStringList{"5 data"} << qint64(1);
    QTest::newRow("data before the date line")
        << lines({"#R x 025.0 060.0", "#R 1 025.0 060.0", DateLine, "#R x"})
        << QStringList{"1 before", "2 before", "4 data"} << qint64(3);
    // The marker may sit anywhere in the line while the fields are read from its start, so this
    // "#" line is taken as the date line and not as data.
    QTest::newRow("the date line itself starting with #")
        << lines({"#DATE_TIME=2023/12/20 10:15:30 *DATE_TIME=", "#R x"}) << QStringList{"2 data"} << qint64(1);
    // A sensor's message, and a data line that lost its "#".
    QTest::newRow("lines of no kind")
        << lines({DateLine, "ERR sensor fault 114.5", "R 1 025.0 060.0", "x#R 1", "PREP=#R x"})
        << QStringList{"2 other", "3 other", "4 other"} << qint64(3);
    QTest::newRow("blanks before the #") << lines({DateLine, " \t#R x 025.0 060.0"}) << QStringList{"2 data"}
                                         << qint64(1);
    // The line after the NUL is not counted at all, so the total stays 1.
    QTest::newRow("nothing after a NUL")
        << QByteArray(DateLine) + "\r\n#R x\r\n" + QByteArray(1, '\0') + "#R x\r\n" << QStringList{"2 data"}
        << qint64(1);
    // The machine restarted: the records go on from the first line's count.
    QTest::newRow("a further start line")
        << lines({DateLine, "#R 1 025.0 060.0", "*DATE_TIME=2023/12/20 12:00:01", "#R 1 025.0 060.0"})
        << QStringList{"3 start 20/12/2023 12:00:01 after 1"} << qint64(1);
    // A further start line cut short is still listed, its missing fields left empty as "/1/2023
    // ::", and it raises no error, unlike a bad time on the first date line.
    QTest::newRow("a further start line, cut short")
        << lines({DateLine, "*DATE_TIME=2023/1"}) << QStringList{"2 start /1/2023 :: after 0"} << qint64(1);
    QTest::newRow("name lines that give no name")
        << lines({"PREP=", DateLine, "PREP=A", "PREP=B", "  PREP=  "})
        << QStringList{"1 name", "4 name", "5 name"} << qint64(3);

    QByteArray many = QByteArray(DateLine) + "\r\n";
    QStringList firstFifty;
    for (int i = 0; i < 60; ++i) {
        many += "#R 1 025.0 060.0\r\n#R x 025.0 060.0\r\n";
        if (firstFifty.size() < UnusedLines::Listed)
            firstFifty << QStringLiteral("%1 data").arg(3 + 2 * i);
    }
    QTest::newRow("more than the list holds") << many << firstFifty << qint64(60);
}

void TestLogFileParser::unusedLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(qint64, total);

    const Outcome outcome = parseFileBytes(bytes);
    // Every row here parses without an error and finds the first date.
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.date, QStringLiteral("20/12/2023"));
    QCOMPARE(describe(outcome.unused), expected);
    QCOMPARE(outcome.unused.total(), total);
    // A restart is marked for each further start line, before the record
    // that follows it.
    std::vector<qsizetype> restarts;
    // Each further start line's recordsBefore must appear in the table's restarts: one record
    // before the start line in that row gives {1}.
    for (const UnusedLines::Line &line : outcome.unused[UnusedLines::Kind::SecondStart].first)
        restarts.push_back(qsizetype(line.recordsBefore));
    QCOMPARE(outcome.restarts, restarts);
}

QTEST_GUILESS_MAIN(TestLogFileParser)
#include "tst_logfileparser.moc"

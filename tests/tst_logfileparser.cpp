#include "core/AppError.h"
#include "core/LogFileParser.h"
#include "core/LogTable.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

struct Outcome
{
    QString nome;
    QString data;
    QString error;
    QStringList records;  // "hh:mm:ss R|S fase temperatura setPoint H|-"
    QStringList headerWrites;
};

QString describe(const LogRecord &r)
{
    const int s = r.timeMs / 1000;
    return QStringLiteral("%1:%2:%3 %4 %5 %6 %7 %8")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(r.stato ? QLatin1Char('R') : QLatin1Char('S'))
        .arg(r.fase)
        .arg(r.temperatura, 0, 'g', 17)
        .arg(r.setPoint, 0, 'g', 17)
        .arg(r.heater ? QLatin1Char('H') : QLatin1Char('-'));
}

Outcome parseFileBytes(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    file.close();

    Outcome outcome;
    LogTable table;
    table.Open();
    LogFileParser parser(table, {[&](const QString &v) {
                                     outcome.nome = v;
                                     outcome.headerWrites << QStringLiteral("nome=") + v;
                                 },
                                 [&](const QString &v) {
                                     outcome.data = v;
                                     outcome.headerWrites << QStringLiteral("data=") + v;
                                 }});
    try {
        parser.parseFile(path);
    } catch (const AppError &error) {
        outcome.error = error.text();
    }
    for (const LogRecord &r : table.records())
        outcome.records << describe(r);
    return outcome;
}

// The float nearest to a decimal, as the table stores a measured value.
QString f(double value)
{
    return QString::number(double(float(value)), 'g', 17);
}

QByteArray lines(std::initializer_list<const char *> list, const char *eol = "\r\n")
{
    QByteArray out;
    for (const char *line : list)
        out += QByteArray(line) + eol;
    return out;
}

const char *const DateLine = "*DATE_TIME=2023/12/20 10:15:30";

} // namespace

class TestLogFileParser : public QObject
{
    Q_OBJECT

private slots:
    void parsesFile_data();
    void parsesFile();
    void encodings_data();
    void encodings();
    void chunkBoundaries_data();
    void chunkBoundaries();
    void decimalFields_data();
    void decimalFields();
    void decimalFieldsIgnoreLocale();
    void decimalFieldsMatchExactConversion();
    void integerFields_data();
    void integerFields();
    void unreadableFile();
    void folderIsNotALog();
    void fifoDoesNotHang();
    void headerWrittenInFileOrder();
};

void TestLogFileParser::parsesFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("error");

    const QString t1 = QStringLiteral("10:15:31");

    QTest::newRow("three lines, one second apart")
        << lines({DateLine, "PREP=Olio CBD", "#R 1 025.5 060.0 P=075 H", "#S 2 026.0 060.0 P=000 -",
                  "#R 1 100.0 115.0 P=075 H"})
        << "Olio CBD" << "20/12/2023"
        << QStringList{"10:15:31 R 1 " + f(25.5) + " 60 H", "10:15:32 S 2 26 60 -",
                       "10:15:33 R 1 100 115 H"}
        << QString();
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
    QTest::newRow("empty name, later name counts")
        << lines({"PREP=", DateLine, "PREP=Second", "PREP=Third"}) << "Second" << "20/12/2023" << QStringList()
        << QString();
    QTest::newRow("midnight wrap")
        << lines({"*DATE_TIME=2023/12/20 23:59:58", "#R 1 025.0 060.0", "#R 1 025.0 060.0", "#R 1 025.0 060.0"})
        << "" << "20/12/2023"
        << QStringList{"23:59:59 R 1 25 60 -", "00:00:00 R 1 25 60 -", "00:00:01 R 1 25 60 -"} << QString();
    QTest::newRow("lower-case flags mean off")
        << lines({DateLine, "#r 1 025.0 060.0 P=075 h"}) << "" << "20/12/2023"
        << QStringList{t1 + " S 1 25 60 -"} << QString();
    QTest::newRow("16-character line: heater off")
        << lines({DateLine, "#R 2 025.0 060.0"}) << "" << "20/12/2023" << QStringList{t1 + " R 2 25 60 -"}
        << QString();
    QTest::newRow("leading blanks and tabs are trimmed")
        << lines({"  \t*DATE_TIME=2023/12/20 10:15:30", " \t #R 1 025.0 060.0 P=075 H  "}) << ""
        << "20/12/2023" << QStringList{t1 + " R 1 25 60 H"} << QString();
    QTest::newRow("date marker after other text: positions from line start")
        << lines({"xx*DATE_TIME=2023/12/20 10:15:30", "#R 1 025.0 060.0"}) << "" << "2//3//E=20"
        << QStringList() << "'5:' is not a valid integer value";
    QTest::newRow("line ends inside the set point")
        << lines({DateLine, "#R 1 025.0 06", "#R 1 025.0", "#R 1 025.0 "}) << "" << "20/12/2023"
        << QStringList{t1 + " R 1 25 6 -"} << QString();
    QTest::newRow("phase must be one digit")
        << lines({DateLine, "#R x 025.0 060.0", "#R   025.0 060.0", "#R 9 025.0 060.0"}) << ""
        << "20/12/2023" << QStringList{t1 + " R 9 25 60 -"} << QString();
    QTest::newRow("lone CR and lone LF end lines")
        << QByteArray("*DATE_TIME=2023/12/20 10:15:30\r#R 1 025.0 060.0\n#R 1 026.0 060.0\r\n")
        << "" << "20/12/2023" << QStringList{t1 + " R 1 25 60 -", "10:15:32 R 1 26 60 -"} << QString();
    QTest::newRow("last line without line end")
        << QByteArray("*DATE_TIME=2023/12/20 10:15:30\r\n#R 1 025.0 060.0") << "" << "20/12/2023"
        << QStringList{t1 + " R 1 25 60 -"} << QString();
    QTest::newRow("NUL ends the text")
        << QByteArray("*DATE_TIME=2023/12/20 10:15:30\r\n#R 1 025.0 060.0\r\n#R 1 02") + QByteArray(1, '\0')
               + QByteArray("6.0 060.0\r\n#R 1 027.0 060.0\r\n")
        << "" << "20/12/2023" << QStringList{t1 + " R 1 25 60 -"} << QString();
    QTest::newRow("no date line: no records")
        << lines({"PREP=Only name", "#R 1 025.0 060.0"}) << "Only name" << "" << QStringList() << QString();
    QTest::newRow("empty file") << QByteArray() << "" << "" << QStringList() << QString();

    QTest::newRow("hour 24: time error, date already shown")
        << lines({"PREP=N", "*DATE_TIME=2023/12/20 24:00:00", "#R 1 025.0 060.0"}) << "N" << "20/12/2023"
        << QStringList() << "Invalid argument to time encode";
    QTest::newRow("minute 60") << lines({"*DATE_TIME=2023/12/20 10:60:00"}) << "" << "20/12/2023" << QStringList()
                               << "Invalid argument to time encode";
    QTest::newRow("negative second") << lines({"*DATE_TIME=2023/12/20 10:15:-1"}) << "" << "20/12/2023"
                                     << QStringList() << "Invalid argument to time encode";
    QTest::newRow("bad second is reported first")
        << lines({"*DATE_TIME=2023/12/20 1x:1y:3z", "PREP=late"}) << "" << "20/12/2023" << QStringList()
        << "'3z' is not a valid integer value";
    QTest::newRow("date line ending before the second")
        << lines({"*DATE_TIME=2023/12/20 10:15"}) << "" << "20/12/2023" << QStringList()
        << "'' is not a valid integer value";
    QTest::newRow("date line ending inside the second")
        << lines({"*DATE_TIME=2023/12/20 10:15:3", "#R 1 025.0 060.0"}) << "" << "20/12/2023"
        << QStringList{"10:15:04 R 1 25 60 -"} << QString();
    QTest::newRow("spaces and sign in the time fields")
        << lines({"*DATE_TIME=2023/12/20  9:+5: 7", "#R 1 025.0 060.0"}) << "" << "20/12/2023"
        << QStringList{"09:05:08 R 1 25 60 -"} << QString();
}

void TestLogFileParser::parsesFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, nome);
    QFETCH(QString, data);
    QFETCH(QStringList, records);
    QFETCH(QString, error);

    const Outcome outcome = parseFileBytes(bytes);
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.nome, nome);
    QCOMPARE(outcome.data, data);
    QCOMPARE(outcome.records, records);
}

void TestLogFileParser::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString text = QStringLiteral("*DATE_TIME=2023/12/20 10:15:30\r\nPREP=Crème brûlée\r\n"
                                        "#R 1 025.5 060.0 P=075 H\r\n");
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QStringEncoder le(QStringEncoder::Utf16LE);
    QTest::newRow("utf-16 le with mark") << QByteArray("\xFF\xFE") + QByteArray(le(text));
    QStringEncoder be(QStringEncoder::Utf16BE);
    QTest::newRow("utf-16 be with mark") << QByteArray("\xFE\xFF") + QByteArray(be(text));
    QStringEncoder system(QStringEncoder::System);
    QTest::newRow("system code page") << QByteArray(system(text));
}

void TestLogFileParser::encodings()
{
    QFETCH(QByteArray, bytes);
    const Outcome outcome = parseFileBytes(bytes);
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.nome, QStringLiteral("Crème brûlée"));
    QCOMPARE(outcome.data, QStringLiteral("20/12/2023"));
    QCOMPARE(outcome.records, QStringList{"10:15:31 R 1 " + f(25.5) + " 60 H"});
}

namespace {

// The reader takes a file in chunks of this many bytes.
constexpr qsizetype ReadChunk = 256 * 1024;

// head, then an ignored line of padding, then tail, with the padding sized
// so that the byte at splitAt of tail is the first one of the second chunk.
// encode turns text into the file's bytes (after any byte-order mark).
QByteArray acrossChunks(const QByteArray &mark, const QString &head, const QString &tail, qsizetype splitAt,
                        const std::function<QByteArray(const QString &)> &encode)
{
    const QByteArray before = mark + encode(head);
    const qsizetype unit = encode(QStringLiteral("x")).size();
    const qsizetype eol = encode(QStringLiteral("\r\n")).size();
    const qsizetype room = ReadChunk - splitAt - before.size() - eol;
    if (room % unit != 0)
        qFatal("acrossChunks: no padding puts byte %lld of the tail at the boundary", qlonglong(splitAt));
    return before + encode(QString(room / unit, QLatin1Char('x')) + QStringLiteral("\r\n") + tail);
}

} // namespace

void TestLogFileParser::chunkBoundaries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("records");

    const QString head = QStringLiteral("*DATE_TIME=2023/12/20 10:15:30\r\n");
    const QString data = QStringLiteral("#R 1 025.5 060.0 P=075 H\r\n#S 2 026.0 060.0 P=000 -\r\n");
    const QStringList records{"10:15:31 R 1 " + f(25.5) + " 60 H", "10:15:32 S 2 26 60 -"};
    const auto utf8 = [](const QString &text) { return text.toUtf8(); };
    const auto utf16le = [](const QString &text) { return QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text)); };
    const auto utf16be = [](const QString &text) { return QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(text)); };
    const auto ascii = [](const QString &text) { return text.toLatin1(); };

    // "PREP=Cr" then "è": C3 | A8.
    QTest::newRow("utf-8: boundary inside a two-byte character")
        << acrossChunks("\xEF\xBB\xBF", head, QStringLiteral("PREP=Crème\r\n") + data, 8, utf8) << "Crème" << records;
    // "€" is E2 82 AC: split after its first and after its second byte.
    QTest::newRow("utf-8: boundary after the first of three bytes")
        << acrossChunks("\xEF\xBB\xBF", head, QStringLiteral("PREP=€ 5\r\n") + data, 6, utf8) << "€ 5" << records;
    QTest::newRow("utf-8: boundary after the second of three bytes")
        << acrossChunks("\xEF\xBB\xBF", head, QStringLiteral("PREP=€ 5\r\n") + data, 7, utf8) << "€ 5" << records;
    // "PREP=" then U+1D11E, the surrogates D834 DD1E. A UTF-16 file's code
    // units all start at even offsets, as chunks do: a boundary can fall
    // between two units, not inside one.
    const QString clef = QStringLiteral("PREP=\U0001D11E clef\r\n") + data;
    QTest::newRow("utf-16 le: boundary between the surrogates")
        << acrossChunks("\xFF\xFE", head, clef, 12, utf16le) << "\U0001D11E clef" << records;
    QTest::newRow("utf-16 be: boundary between the surrogates")
        << acrossChunks("\xFE\xFF", head, clef, 12, utf16be) << "\U0001D11E clef" << records;
    // The first data line's CR is the last byte of the first chunk.
    QTest::newRow("boundary between CR and LF")
        << acrossChunks(QByteArray(), head, data, 25, ascii) << "" << records;
    QTest::newRow("boundary right after CR LF")
        << acrossChunks(QByteArray(), head, data, 26, ascii) << "" << records;
}

void TestLogFileParser::chunkBoundaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, nome);
    QFETCH(QStringList, records);

    // From a file, read in chunks, and from memory, split the same way.
    const Outcome fromFile = parseFileBytes(bytes);
    QCOMPARE(fromFile.error, QString());
    QCOMPARE(fromFile.nome, nome);
    QCOMPARE(fromFile.records, records);

    Outcome fromMemory;
    LogTable table;
    table.Open();
    LogFileParser parser(table, {[&](const QString &v) { fromMemory.nome = v; }, [](const QString &) {}});
    parser.parseBytes(bytes);
    for (const LogRecord &r : table.records())
        fromMemory.records << describe(r);
    QCOMPARE(fromMemory.nome, nome);
    QCOMPARE(fromMemory.records, records);
}

void TestLogFileParser::decimalFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<double>("value");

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
    QTest::newRow("beyond single precision") << "1E39" << false << 0.0;
    QTest::newRow("beyond double") << "9E999" << false << 0.0;
    QTest::newRow("tab") << "\t25.0" << false << 0.0;
    QTest::newRow("infinity word") << "INF" << false << 0.0;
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
    const QLocale saved;
    QStringList results;
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Italian, QLocale::Italy)}) {
        QLocale::setDefault(locale);
        results << parseFileBytes(bytes).records.join(QLatin1Char('|'));
    }
    QLocale::setDefault(saved);
    QCOMPARE(results[0], results[1]);
    QCOMPARE(results[0], QStringList({"10:15:31 R 1 " + f(25.5) + " 60 H", "10:15:32 R 1 " + f(25.3) + " " + f(60.5) + " H"})
                             .join(QLatin1Char('|')));
    QCOMPARE(double(float(25.3)), 25.299999237060546875);
}

void TestLogFileParser::decimalFieldsMatchExactConversion()
{
    // Every five-character field of the forms the machine writes, against
    // the C library's correctly rounded conversion.
    for (int n = 0; n < 100000; ++n) {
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

void TestLogFileParser::unreadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.log"));
    LogTable table;
    table.Open();
    QStringList writes;
    LogFileParser parser(table, {[&](const QString &v) { writes << v; }, [&](const QString &v) { writes << v; }});
    try {
        parser.parseFile(path);
        QFAIL("a missing file must raise an error");
    } catch (const AppError &error) {
#ifdef Q_OS_WIN
        const QString reason = qt_error_string(ERROR_FILE_NOT_FOUND);
#else
        const QString reason = QStringLiteral("No such file or directory");
#endif
        QCOMPARE(error.text(), QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
    }
    QCOMPARE(table.RecordCount(), 0);
    QVERIFY(table.Active());
}

void TestLogFileParser::folderIsNotALog()
{
    QTemporaryDir dir;
    LogTable table;
    table.Open();
    LogFileParser parser(table, {[](const QString &) {}, [](const QString &) {}});
    QVERIFY_THROWS_EXCEPTION(AppError, parser.parseFile(dir.path()));
}

void TestLogFileParser::fifoDoesNotHang()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("pipe.log")));
    if (::mkfifo(path.constData(), 0600) != 0)
        QSKIP("cannot make a FIFO here");
    LogTable table;
    table.Open();
    LogFileParser parser(table, {[](const QString &) {}, [](const QString &) {}});
    try {
        parser.parseFile(QFile::decodeName(path));
        QFAIL("a pipe is not a log file");
    } catch (const AppError &error) {
        QVERIFY2(error.text().endsWith(QLatin1String("Not a regular file")), qPrintable(error.text()));
    }
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

void TestLogFileParser::headerWrittenInFileOrder()
{
    const Outcome outcome = parseFileBytes(lines({"PREP=Name", DateLine}));
    QCOMPARE(outcome.headerWrites, QStringList({"nome=Name", "data=20/12/2023"}));
}

QTEST_GUILESS_MAIN(TestLogFileParser)
#include "tst_logfileparser.moc"

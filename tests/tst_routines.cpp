#include "core/DisplayFormat.h"
#include "core/OverTemperature.h"
#include "core/uRoutines.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <vector>

class TestRoutines : public QObject
{
    Q_OBJECT

private slots:
    void dotToComma_data();
    void dotToComma();
    void chooseValue();
    void extractFileName_data();
    void extractFileName();
    void fileExists();
    void tenths_data();
    void tenths();
    void celsius_data();
    void celsius();
    void timeOfDay();
    void separatorsFromLocale_data();
    void separatorsFromLocale();
    void overTemperatureRule_data();
    void overTemperatureRule();
    void localTempFolder_data();
    void localTempFolder();
};

void TestRoutines::dotToComma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("copy");
    QTest::newRow("points and a comma") << "1.2.3,4" << "1,2,3,4";
    QTest::newRow("a field of the log") << "025.5" << "025,5";
    QTest::newRow("nothing to change") << " -7e3" << " -7e3";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("beyond Latin-1") << "\u20AC.\u00E8" << "\u20AC,\u00E8";
}

void TestRoutines::dotToComma()
{
    QFETCH(QString, text);
    QFETCH(QString, copy);
    const QString original = text;
    QCOMPARE(DotToComma(text), copy);
    QCOMPARE(text, original);
    // Into a buffer of the caller's: the same characters, nothing past them.
    std::vector<char16_t> buffer(size_t(text.size()) + 1, u'#');
    DotToComma(QStringView(text), buffer.data());
    QCOMPARE(QStringView(buffer.data(), text.size()), QStringView(copy));
    QCOMPARE(buffer.back(), u'#');
}

void TestRoutines::chooseValue()
{
    QCOMPARE(ChooseValue(true, 10.0, 0.0), 10.0);
    QCOMPARE(ChooseValue(false, 10.0, 0.0), 0.0);
    QCOMPARE(ChooseValue(true, QStringLiteral("RUN"), QStringLiteral("STOP")), QStringLiteral("RUN"));
    QCOMPARE(ChooseValue(false, QStringLiteral("ON"), QStringLiteral("OFF")), QStringLiteral("OFF"));
}

void TestRoutines::extractFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("absolute") << "/var/log/quintara/20231220.log" << "20231220.log";
    QTest::newRow("relative") << "logs/20231220.log" << "20231220.log";
    QTest::newRow("bare") << "20231220.log" << "20231220.log";
    QTest::newRow("folder only") << "/var/log/" << "";
#ifdef Q_OS_WIN
    QTest::newRow("drive and name") << "C:20231220.log" << "20231220.log";
    QTest::newRow("backslashes") << "C:\\logs\\20231220.log" << "20231220.log";
#else
    QTest::newRow("backslash is a name character") << "/tmp/a\\b.log" << "a\\b.log";
#endif
}

void TestRoutines::extractFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ExtractFileName(path), name);
}

void TestRoutines::fileExists()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("20231220.log"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(FileExists(file));
    QVERIFY(!FileExists(dir.path()));
    QVERIFY(!FileExists(dir.filePath(QStringLiteral("missing.log"))));
    QVERIFY(!FileExists(QString()));
#ifndef Q_OS_WIN  // there QFile::link makes a shortcut, a file in its own right
    const QString link = dir.filePath(QStringLiteral("link.log"));
    if (QFile::link(file, link)) {
        QVERIFY(FileExists(link));
        QFile::remove(file);
        QVERIFY(!FileExists(link));  // a dangling link names no file
    }
#endif
}

void TestRoutines::tenths_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("text");

    QTest::newRow("62.5") << 62.5 << "." << false << "62.5";
    QTest::newRow("60") << 60.0 << "." << false << "60.0";
    QTest::newRow("comma") << 23.4 << "," << false << "23,4";
    QTest::newRow("tie away from zero") << 0.25 << "." << false << "0.3";
    QTest::newRow("negative tie away from zero") << -0.25 << "." << false << "-0.3";
    QTest::newRow("just below a tie") << 0.15 << "." << false << "0.1";  // 0.1499999999999999944...
    QTest::newRow("stored float") << double(25.25f) << "." << false << "25.3";
    QTest::newRow("stored float below tie") << double(62.45f) << "." << false << "62.5";  // 62.450000762...
    QTest::newRow("negative") << -3.5 << "." << false << "-3.5";
    QTest::newRow("rounds to zero: no minus") << -0.04 << "." << false << "0.0";
    QTest::newRow("negative zero") << -0.0 << "." << false << "0.0";
    QTest::newRow("no grouping in the report") << 1234.56 << "." << false << "1234.6";
    QTest::newRow("grouping in the grid") << 1234.56 << "." << true << "1,234.6";
    QTest::newRow("millions") << -1234567.0 << "." << true << "-1,234,567.0";
    QTest::newRow("99.95 carries") << 99.95 << "." << false << "100.0";  // 99.9500000000000028...
    QTest::newRow("huge") << 1e30 << "." << false << "1000000000000000019884624838656.0";
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "." << false
                                    << QString::number(std::numeric_limits<double>::max(), 'f', 0) + ".0";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "." << false << "NAN";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "." << false << "-INF";
}

void TestRoutines::tenths()
{
    QFETCH(double, value);
    QFETCH(QString, decimal);
    QFETCH(bool, grouped);
    QFETCH(QString, text);
    RegionalFormat format;
    format.decimalSeparator = decimal;
    format.thousandSeparator = decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    QCOMPARE(formatTenths(value, format, grouped), text);
    // The report's ASCII writer gives the same text.
    if (!grouped) {
        char buffer[400];
        const char *end = writeTenthsAscii(buffer, value, decimal.at(0).toLatin1());
        QCOMPARE(QString::fromLatin1(buffer, end - buffer), text);
    }
}

void TestRoutines::celsius_data()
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

void TestRoutines::celsius()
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

void TestRoutines::timeOfDay()
{
    RegionalFormat format;
    QCOMPARE(formatTimeOfDay(0, format), QStringLiteral("00:00:00"));
    QCOMPARE(formatTimeOfDay(((10 * 60 + 0) * 60 + 1) * 1000, format), QStringLiteral("10:00:01"));
    QCOMPARE(formatTimeOfDay(86'399'999, format), QStringLiteral("23:59:59"));
    format.timeSeparator = QStringLiteral(".");
    QCOMPARE(formatTimeOfDay(((9 * 60 + 5) * 60 + 7) * 1000, format), QStringLiteral("09.05.07"));
}

void TestRoutines::separatorsFromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << ":" << ".";
    QTest::newRow("it_IT") << QLocale(QLocale::Italian, QLocale::Italy) << ":" << ",";
    QTest::newRow("fi_FI") << QLocale(QLocale::Finnish, QLocale::Finland) << "." << ",";
}

void TestRoutines::separatorsFromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, time);
    QFETCH(QString, decimal);
    const RegionalFormat format = RegionalFormat::fromLocale(locale);
    QCOMPARE(format.timeSeparator, time);
    QCOMPARE(format.decimalSeparator, decimal);
}

void TestRoutines::overTemperatureRule_data()
{
    QTest::addColumn<bool>("stato");
    QTest::addColumn<double>("temperatura");
    QTest::addColumn<double>("setPoint");
    QTest::addColumn<QString>("colour");
    QTest::newRow("62 at 60: exactly +2") << true << 62.0 << 60.0 << "";
    QTest::newRow("62.1") << true << 62.1 << 60.0 << "#FFA500";
    QTest::newRow("64 exactly +4") << true << 64.0 << 60.0 << "#FFA500";
    QTest::newRow("64.5") << true << 64.5 << 60.0 << "#FF4500";
    QTest::newRow("66 exactly +6") << true << 66.0 << 60.0 << "#FF4500";
    QTest::newRow("66.01") << true << 66.01 << 60.0 << "#FF0000";
    QTest::newRow("below set point") << true << 20.0 << 60.0 << "";
    QTest::newRow("stopped at +50") << false << 110.0 << 60.0 << "";
    QTest::newRow("negative set point") << true << -1.0 << -8.0 << "#FF0000";
}

void TestRoutines::overTemperatureRule()
{
    QFETCH(bool, stato);
    QFETCH(double, temperatura);
    QFETCH(double, setPoint);
    QFETCH(QString, colour);
    QCOMPARE(QString(overTemperatureColour(overTemperature(stato, temperatura, setPoint))), colour);
}

void TestRoutines::localTempFolder_data()
{
    QTest::addColumn<QByteArray>("tmpdir");
    QTest::addColumn<QString>("folder");
#ifndef Q_OS_WIN
    QTest::newRow("unset") << QByteArray() << "/tmp/";
    QTest::newRow("set") << QByteArray("/var/tmp") << "/var/tmp/";
    QTest::newRow("trailing separator") << QByteArray("/var/tmp/") << "/var/tmp/";
    // A folder that does not exist is still named, never replaced by another.
    QTest::newRow("missing folder") << QByteArray("/nonexistent/quintara") << "/nonexistent/quintara/";
#endif
}

void TestRoutines::localTempFolder()
{
#ifdef Q_OS_WIN
    QSKIP("the local application-data folder is the system's");
#else
    QFETCH(QByteArray, tmpdir);
    QFETCH(QString, folder);
    const QByteArray saved = qgetenv("TMPDIR");
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    if (tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    const QString result = LocalTempFolder();
    if (wasSet)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
    QCOMPARE(result, folder);
#endif
}

QTEST_GUILESS_MAIN(TestRoutines)
#include "tst_routines.moc"

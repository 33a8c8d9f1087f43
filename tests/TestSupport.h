#pragma once

// What the suites share: where the sample logs are, changes to the
// environment and the default locale that undo themselves, the programs'
// translation and patterns of its texts, the size of the report's table,
// log lines written as the machine writes them, and the over-temperature
// cases that every layer showing the rule checks.

#include "core/LogTable.h"
#include "core/OverTemperature.h"
#include "core/Translations.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

// A table on the test's stack, seen as the shared table that views of a
// finished log hold; it must outlive them.
inline std::shared_ptr<const LogTable> borrowed(const LogTable &table)
{
    return std::shared_ptr<const LogTable>(&table, [](const LogTable *) {});
}

// A file of tests/data.
inline QString dataFile(const char *name)
{
    return QStringLiteral(QUINTARA_TEST_DATA "/") + QLatin1String(name);
}

// Writes bytes to path, replacing what was there.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Sets an environment variable (or, given no value, removes it) while it
// lives, then puts back the value it had or its absence. A failed check
// returns from the test function at once: the guard still restores, so the
// next test starts from the environment it expects.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_saved(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    ~EnvironmentOverride()
    {
        if (m_wasSet)
            qputenv(m_name.constData(), m_saved);
        else
            qunsetenv(m_name.constData());
    }

    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    QByteArray m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

// The default locale, for as long as it lives; then the one before it.
class DefaultLocaleOverride
{
public:
    explicit DefaultLocaleOverride(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleOverride() { QLocale::setDefault(m_saved); }

    DefaultLocaleOverride(const DefaultLocaleOverride &) = delete;
    DefaultLocaleOverride &operator=(const DefaultLocaleOverride &) = delete;

private:
    QLocale m_saved;  // the default when made
};

// The programs' translation for the locale under test, installed in the test
// process as the programs install it at start-up, once however often it is
// asked for: a text of the programs then reads as they show it, and a test
// expects QCoreApplication::translate() of its context and English source,
// Italian under it_IT and English under en_US.
inline void installProgramTranslation()
{
    static const bool installed = installTranslations() != nullptr;
    Q_UNUSED(installed);
}

// A pattern for text, a translated text with placeholders: each %<n> stands
// for the pattern parts[n - 1], everything else for itself.
inline QString textPattern(const QString &text, const QStringList &parts = {})
{
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    QString pattern;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(text.mid(from, match.capturedStart() - from))
                   + parts.value(match.captured(1).toInt() - 1);
        from = match.capturedEnd();
    }
    return pattern + QRegularExpression::escape(text.mid(from));
}

// The report's record table opens with these 9 header lines, word for word
// the machine's own reports, Italian headings and all.
inline QStringList reportHeaderLines()
{
    return {
        "<table width=100% border=1 cellpadding=1 cellspacing=1>",
        "<tr width=100%>",
        "<td align=center width=22%>Time</td>",
        "<td align=center width=12%>Run</td>",
        "<td align=center width=12%>Fase</td>",
        "<td align=center width=21%>Temperatura</td>",
        "<td align=center width=21%>Set point</td>",
        "<td align=center width=12%>Riscald.</td>",
        "</tr>",
    };
}

// The report's record table has 9 header lines, 8 lines a record and the
// closing "</table>".
inline qsizetype reportLineCount(qsizetype records)
{
    return 9 + 8 * records + 1;
}

// The cells of a record's eight lines, after its "<tr width=100%>".
enum class ReportCell { Time = 1, Run, Phase, Temperature, SetPoint, Heater };

// The index of a record's cell among the table's lines.
inline qsizetype reportLine(qsizetype record, ReportCell cell)
{
    return 9 + 8 * record + int(cell);
}

// A number as the machine writes it in a data line: five characters, "."
// as the point whatever the locale, as few decimals as keep the value.
inline QByteArray logField(double value)
{
    for (int decimals = 1; decimals <= 3; ++decimals) {
        QByteArray text = QByteArray::number(value, 'f', decimals);
        if (text.toDouble() != value)
            continue;
        const int sign = text.startsWith('-') ? 1 : 0;
        while (text.size() < 5)
            text.insert(sign, '0');
        if (text.size() == 5)
            return text;
    }
    qFatal("logField: %g does not fit in five characters", value);
    return {};
}

// A data line of a log, without its line end.
inline QByteArray logDataLine(bool running, int phase, double temperature, double setPoint, bool heater)
{
    return QByteArray("#") + (running ? 'R' : 'S') + ' ' + QByteArray::number(phase) + ' ' + logField(temperature) + ' '
           + logField(setPoint) + (heater ? " P=075 H" : " P=000 -");
}

// A log of lines: "R1 115.0/115.0" is a data line, running (R) or stopped
// (S), of phase 1, at 115.0 °C with its set point at 115.0; any other line
// is written as it is, in Latin-1. Lines end in CR LF.
inline QByteArray machineLog(const QStringList &lines)
{
    static const QRegularExpression data(QStringLiteral("^([RS])(\\d) ([-0-9.]+)/([-0-9.]+)$"));
    QByteArray log;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = data.match(line);
        if (match.hasMatch()) {
            log += logDataLine(match.captured(1) == QLatin1String("R"), match.captured(2).toInt(),
                               match.captured(3).toDouble(), match.captured(4).toDouble(), false);
        } else {
            log += line.toLatin1();
        }
        log += "\r\n";
    }
    return log;
}

// How far above its set point a record is, and what each layer makes of it.
struct OverTemperatureCase
{
    const char *tag;
    bool running;
    double temperature;
    double setPoint;
    OverTemperature level;
    const char *colour;  // the grid's row and the report's cell
    const char *tenths;  // the temperature as the report writes it with "."
};

// Every value is one that a log's five-character field holds, and stays on
// the same side of each threshold once stored in single precision, so that
// a layer reading a log sees the same levels as the rule itself.
inline const std::vector<OverTemperatureCase> &overTemperatureCases()
{
    using L = OverTemperature;
    static const std::vector<OverTemperatureCase> cases = {
        {"62 at 60: exactly +2", true, 62.0, 60.0, L::None, "", "62.0"},
        {"62.1", true, 62.1, 60.0, L::Orange, "#FFA500", "62.1"},
        {"64 exactly +4", true, 64.0, 60.0, L::Orange, "#FFA500", "64.0"},
        {"64.5", true, 64.5, 60.0, L::OrangeRed, "#FF4500", "64.5"},
        {"66 exactly +6", true, 66.0, 60.0, L::OrangeRed, "#FF4500", "66.0"},
        {"66.01", true, 66.01, 60.0, L::Red, "#FF0000", "66.0"},
        {"below set point", true, 20.0, 60.0, L::None, "", "20.0"},
        {"stopped at +50", false, 110.0, 60.0, L::None, "", "110.0"},
        {"stopped at +100", false, 160.0, 60.0, L::None, "", "160.0"},
        {"negative set point", true, -1.0, -8.0, L::Red, "#FF0000", "-1.0"},
    };
    return cases;
}

// The columns running, temperature, setPoint, level, colour and tenths, and a
// row for each case.
inline void addOverTemperatureRows()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("setPoint");
    QTest::addColumn<OverTemperature>("level");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("tenths");
    for (const OverTemperatureCase &c : overTemperatureCases())
        QTest::newRow(c.tag) << c.running << c.temperature << c.setPoint << c.level << QString::fromLatin1(c.colour)
                             << QString::fromLatin1(c.tenths);
}

// A log with one phase-1 record for each case, in their order, from 10:00:01.
inline QByteArray overTemperatureLog()
{
    QByteArray log = "*DATE_TIME=2023/12/24 10:00:00\r\n";
    for (const OverTemperatureCase &c : overTemperatureCases())
        log += logDataLine(c.running, 1, c.temperature, c.setPoint, true) + "\r\n";
    return log;
}

// A set point and a temperature as the parser stores them: the
// single-precision images of values written in tenths.
struct LimitPair
{
    double temperature;
    double setPoint;
};

// Every set point from 0.0 to 999.9, each with the temperature exactly limit
// degrees above it, plus tenthsBeyond tenths.
inline std::vector<LimitPair> limitPairs(int limit, int tenthsBeyond)
{
    std::vector<LimitPair> pairs;
    pairs.reserve(10000);
    for (int setPoint = 0; setPoint <= 9999; ++setPoint) {
        pairs.push_back({double(float((setPoint + limit * 10 + tenthsBeyond) / 10.0)),
                         double(float(setPoint / 10.0))});
    }
    return pairs;
}

// The columns limit, tenthsBeyond and level: each limit exactly, which does
// not pass it, and a tenth above, which does.
inline void addLimitRows()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tenthsBeyond");
    QTest::addColumn<OverTemperature>("level");
    using L = OverTemperature;
    QTest::newRow("exactly +2") << 2 << 0 << L::None;
    QTest::newRow("+2.1") << 2 << 1 << L::Orange;
    QTest::newRow("exactly +4") << 4 << 0 << L::Orange;
    QTest::newRow("+4.1") << 4 << 1 << L::OrangeRed;
    QTest::newRow("exactly +6") << 6 << 0 << L::OrangeRed;
    QTest::newRow("+6.1") << 6 << 1 << L::Red;
}

// A table of one running phase-1 record per pair, a second apart.
inline LogTable limitTable(const std::vector<LimitPair> &pairs)
{
    LogTable table;
    table.open();
    qint64 ms = 0;
    for (const LimitPair &pair : pairs) {
        LogRecord record;
        record.running = true;
        record.phase = 1;
        record.temperature = pair.temperature;
        record.setPoint = pair.setPoint;
        table.append(record, ms += 1000);
    }
    return table;
}

// What QCOMPARE prints for a level.
inline char *toString(OverTemperature level)
{
    switch (level) {
    case OverTemperature::None:
        return qstrdup("None");
    case OverTemperature::Orange:
        return qstrdup("Orange");
    case OverTemperature::OrangeRed:
        return qstrdup("OrangeRed");
    case OverTemperature::Red:
        return qstrdup("Red");
    }
    return qstrdup("?");
}

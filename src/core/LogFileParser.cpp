#include "core/LogFileParser.h"

#include "core/AppError.h"
#include "core/LogTextReader.h"
#include "core/uRoutines.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace {

const QStringView DateMarker = u"*DATE_TIME=";
const QStringView NameMarker = u"PREP=";

// The characters at positions from..from+count-1 (counted from 1); a position
// past the end of the line adds nothing.
QStringView at(QStringView line, qsizetype from, qsizetype count)
{
    const qsizetype start = from - 1;
    if (start >= line.size())
        return {};
    return line.sliced(start, std::min(count, line.size() - start));
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The common case, a few digits with a point and no exponent, without the
// general conversion: digits and a power of ten of up to 15 digits are exact
// doubles, so one division rounds correctly, exactly as from_chars would.
bool fastDecimal(const char *text, qsizetype length, double &value)
{
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negative = length > 0 && text[0] == '-';
    if (negative)
        ++i;
    long long digits = 0;
    int count = 0;
    int fraction = -1;
    for (; i < length; ++i) {
        const char c = text[i];
        if (c == '.') {
            fraction = 0;
        } else if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + (c - '0');
            if (fraction >= 0)
                ++fraction;
        } else {
            return false;  // an exponent: the general conversion
        }
    }
    value = double(digits) / PowersOfTen[std::max(fraction, 0)];
    if (negative)
        value = -value;
    return true;
}

} // namespace

LogFileParser::LogFileParser(LogTable &table, HeaderSink header)
    : m_table(table), m_header(std::move(header))
{
}

QStringView LogFileParser::trimmed(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && line[end - 1].unicode() <= 0x20)
        --end;
    return line.sliced(begin, end - begin);
}

void LogFileParser::parseFile(const QString &path)
{
    try {
        LogTextReader::readFile(path, [this](QStringView line) { parseLine(line); });
    } catch (const CannotOpenFileError &) {
        // A file that breaks off while being read leaves nothing behind, as
        // if it had never been opened; the time errors keep what was read.
        m_table.Close();
        m_table.Open();
        m_name.clear();
        m_date.clear();
        m_header.setNomePreparazione(QString());
        m_header.setDataPreparazione(QString());
        throw;
    }
}

void LogFileParser::parseBytes(QByteArrayView bytes)
{
    LogTextReader::readBytes(bytes, [this](QStringView line) { parseLine(line); });
}

void LogFileParser::parseLine(QStringView rawLine)
{
    const QStringView line = trimmed(rawLine);
    if (line.isEmpty())
        return;

    if (m_date.isEmpty() && line.contains(DateMarker))
        readDateLine(line);

    if (m_name.isEmpty() && line.contains(NameMarker)) {
        const QStringView name = line.size() > 5 ? line.sliced(5) : QStringView();
        if (!name.isEmpty()) {
            m_name = name.toString();
            m_header.setNomePreparazione(m_name);
        }
    }

    if (!m_date.isEmpty() && line.front() == u'#')
        readDataLine(line);
}

void LogFileParser::readDateLine(QStringView line)
{
    // The date is shown as read, before the time is checked.
    QString date;
    date.reserve(10);
    date += at(line, 20, 2);
    date += QLatin1Char('/');
    date += at(line, 17, 2);
    date += QLatin1Char('/');
    date += at(line, 12, 4);
    m_date = date;
    m_header.setDataPreparazione(m_date);

    const auto field = [&line](qsizetype from) {
        const QStringView text = at(line, from, 2);
        const std::optional<int> value = parseInteger(text);
        if (!value)
            throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return *value;
    };
    const int second = field(29);
    const int minute = field(26);
    const int hour = field(23);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw AppError(QStringLiteral("Invalid argument to time encode"));
    m_timeBaseMs = ((hour * 60 + minute) * 60 + second) * qint64(1000);
}

void LogFileParser::readDataLine(QStringView line)
{
    const QStringView phase = at(line, 4, 1);
    if (phase.isEmpty() || !isDigit(phase.front().unicode()))
        return;
    const std::optional<double> temperatura = parseDecimal(at(line, 6, 5));
    if (!temperatura)
        return;
    const std::optional<double> setPoint = parseDecimal(at(line, 12, 5));
    if (!setPoint)
        return;

    LogRecord record;
    record.stato = at(line, 2, 1) == u"R";
    record.fase = qint16(phase.front().unicode() - u'0');
    record.temperatura = *temperatura;
    record.setPoint = *setPoint;
    record.heater = at(line, 24, 1) == u"H";

    // The time advances only for a line that is stored.
    m_table.Append(record, m_timeBaseMs + 1000);
    m_timeBaseMs += 1000;
}

std::optional<int> LogFileParser::parseInteger(QStringView field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == u' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        ++i;
    }
    if (i == field.size())
        return std::nullopt;
    long long value = 0;
    for (; i < field.size(); ++i) {
        if (!isDigit(field[i].unicode()) || value > 100'000'000)
            return std::nullopt;
        value = value * 10 + (field[i].unicode() - u'0');
    }
    return int(negative ? -value : value);
}

std::optional<double> LogFileParser::parseDecimal(QStringView raw)
{
    // The machine writes "." and some write ",": after DotToComma the one
    // decimal separator is ",", whatever the user's regional settings.
    QVarLengthArray<char16_t, 16> commas(raw.size());
    DotToComma(raw, commas.data());
    const QStringView field(commas.data(), commas.size());

    // Checked against the grammar first, then converted from a plain ASCII
    // copy with "." as the point, so the user's locale plays no part.
    char buffer[64];
    qsizetype out = 0;
    const auto put = [&](char c) {
        if (out < qsizetype(sizeof buffer))
            buffer[out++] = c;
    };

    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n && field[i] == u' ')
        ++i;
    if (i < n && (field[i] == u'+' || field[i] == u'-')) {
        if (field[i] == u'-')
            put('-');
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && isDigit(field[i].unicode())) {
        put(char(field[i].unicode()));
        ++mantissaDigits;
        ++i;
    }
    if (i < n && field[i] == u',') {
        put('.');
        ++i;
        while (i < n && isDigit(field[i].unicode())) {
            put(char(field[i].unicode()));
            ++mantissaDigits;
            ++i;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (field[i] == u'e' || field[i] == u'E')) {
        put('e');
        ++i;
        if (i < n && (field[i] == u'+' || field[i] == u'-')) {
            if (field[i] == u'-')
                put('-');
            ++i;
        }
        int exponentDigits = 0;
        while (i < n && isDigit(field[i].unicode())) {
            put(char(field[i].unicode()));
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && field[i] == u' ')
        ++i;
    if (i != n || out >= qsizetype(sizeof buffer))
        return std::nullopt;

    double value = 0.0;
    if (!fastDecimal(buffer, out, value)) {
        const auto [end, error] = std::from_chars(buffer, buffer + out, value);
        if (error != std::errc() || end != buffer + out)
            return std::nullopt;
    }
    const float measured = float(value);
    if (!std::isfinite(measured))
        return std::nullopt;
    return double(measured);
}

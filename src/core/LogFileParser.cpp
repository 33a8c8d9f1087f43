#include "core/LogFileParser.h"

#include "core/AppError.h"
#include "core/LogTextReader.h"
#include "core/LogDecimals.h"


#include <charconv>
#include <cmath>
#include <vector>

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

// Whether position (counted from 1) holds flag; a position past the end
// holds nothing.
bool flagAt(QStringView line, qsizetype position, char16_t flag)
{
    return position <= line.size() && line[position - 1] == flag;
}

} // namespace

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

LogSource LogFileParser::parseFile(const QString &path, SourceDigest digest)
{
    try {
        return LogTextReader::readFile(path, [this](QStringView line) { parseLine(line); }, digest);
    } catch (const CannotOpenFileError &) {
        // A file that breaks off while being read leaves nothing behind, as
        // if it had never been opened; the time errors keep what was read.
        m_table.close();
        m_table.open();
        m_name.clear();
        m_date.clear();
        m_lineNumber = 0;
        m_skipped = SkippedDataLines();
        throw;
    }
}

LogSource LogFileParser::parseBytes(QByteArrayView bytes, SourceDigest digest)
{
    return LogTextReader::readBytes(bytes, [this](QStringView line) { parseLine(line); }, digest);
}

void LogFileParser::parseLine(QStringView rawLine)
{
    ++m_lineNumber;
    const QStringView line = trimmed(rawLine);
    if (line.isEmpty())
        return;

    // The date line itself is read as a date even when it starts with "#",
    // so it is not a data line left unread.
    const bool dateLine = m_date.isEmpty() && line.contains(DateMarker);
    if (dateLine)
        readDateLine(line);

    if (m_name.isEmpty() && line.contains(NameMarker)) {
        const QStringView name = line.size() > 5 ? line.sliced(5) : QStringView();
        if (!name.isEmpty())
            m_name = name.toString();
    }

    if (!m_date.isEmpty() && line.front() == u'#' && !readDataLine(line) && !dateLine) {
        ++m_skipped.count;
        if (m_skipped.firstLineNumbers.size() < SkippedDataLines::Listed)
            m_skipped.firstLineNumbers.append(m_lineNumber);
    }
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

bool LogFileParser::readDataLine(QStringView line)
{
    const QStringView phase = at(line, 4, 1);
    if (phase.isEmpty() || !isDigit(phase.front().unicode()))
        return false;
    const std::optional<double> temperature = parseDecimal(at(line, 6, 5));
    if (!temperature)
        return false;
    const std::optional<double> setPoint = parseDecimal(at(line, 12, 5));
    if (!setPoint)
        return false;

    LogRecord record;
    record.running = flagAt(line, 2, u'R');
    record.phase = qint16(phase.front().unicode() - u'0');
    record.temperature = *temperature;
    record.setPoint = *setPoint;
    record.heater = flagAt(line, 24, u'H');

    // The time advances only for a line that is stored.
    m_table.append(record, m_timeBaseMs + 1000);
    m_timeBaseMs += 1000;
    return true;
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
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // The machine writes "." and some write ",": after dotToComma the one
    // decimal separator is ",", whatever the user's regional settings.
    char16_t inPlace[16];
    std::vector<char16_t> onHeap;
    char16_t *const field = raw.size() <= 16 ? inPlace : (onHeap.resize(size_t(raw.size())), onHeap.data());
    dotToComma(raw, field);
    const qsizetype n = raw.size();

    // The machine's own form, three digits, the separator and a digit
    // ("025.5"): read straight away, as the general way below would.
    if (n == 5 && isDigit(field[0]) && isDigit(field[1]) && isDigit(field[2]) && field[3] == u','
        && isDigit(field[4])) {
        const int tenths = (field[0] - u'0') * 1000 + (field[1] - u'0') * 100 + (field[2] - u'0') * 10 + (field[4] - u'0');
        return double(float(double(tenths) / 10.0));
    }

    // One pass over the grammar: optional spaces, an optional sign, digits
    // with at most one decimal separator, an optional exponent, optional
    // spaces. The digits are also copied, with "." as the point, for the
    // general conversion, which the user's locale plays no part in either.
    char ascii[64];
    qsizetype length = 0;
    const auto put = [&ascii, &length](char c) {
        if (length < qsizetype(sizeof ascii))
            ascii[length++] = c;
    };
    qsizetype i = 0;
    while (i < n && field[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        if (negative)
            put('-');
        ++i;
    }
    long long digits = 0;
    int mantissaDigits = 0;
    int fractionDigits = 0;
    bool separator = false;
    for (; i < n; ++i) {
        const char16_t c = field[i];
        if (isDigit(c)) {
            digits = mantissaDigits < 18 ? digits * 10 + (c - u'0') : digits;
            ++mantissaDigits;
            fractionDigits += separator ? 1 : 0;
            put(char(c));
        } else if (c == u',' && !separator) {
            separator = true;
            put('.');
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    bool exponent = false;
    if (i < n && (field[i] == u'e' || field[i] == u'E')) {
        exponent = true;
        put('e');
        ++i;
        if (i < n && (field[i] == u'+' || field[i] == u'-')) {
            if (field[i] == u'-')
                put('-');
            ++i;
        }
        int exponentDigits = 0;
        while (i < n && isDigit(field[i])) {
            put(char(field[i]));
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && field[i] == u' ')
        ++i;
    if (i != n || length >= qsizetype(sizeof ascii))
        return std::nullopt;

    double value = 0.0;
    if (!exponent && mantissaDigits <= 15) {
        // Up to 15 digits and a power of ten up to 1e15 are exact doubles:
        // one division rounds correctly, exactly as from_chars would.
        value = double(digits) / PowersOfTen[fractionDigits];
        if (negative)
            value = -value;
    } else {
        const auto [end, error] = std::from_chars(ascii, ascii + length, value);
        if (error != std::errc() || end != ascii + length)
            return std::nullopt;
    }
    const float measured = float(value);
    if (!std::isfinite(measured))
        return std::nullopt;
    return double(measured);
}

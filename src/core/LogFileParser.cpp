#include "core/LogFileParser.h"

#include "core/AppError.h"
#include "core/LogTextReader.h"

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

LogSource LogFileParser::parseFile(const QString &path, SourceDigest digest, ReadBuffers *buffers)
{
    try {
        return LogTextReader::readFile(path, [this](QStringView line) { parseLine(line); }, digest, {}, buffers);
    } catch (const CannotOpenFileError &) {
        // A file that breaks off while being read leaves nothing behind, as
        // if it had never been opened; the time errors keep what was read.
        m_table.close();
        m_table.open();
        m_name.clear();
        m_date.clear();
        m_lineNumber = 0;
        m_unused = UnusedLines();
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

    // Each line goes through all three tests: the date line itself is read
    // as a data line too, once its date is in.
    const bool dateLine = m_date.isEmpty() && line.contains(DateMarker);
    if (dateLine)
        readDateLine(line);
    bool used = dateLine;

    if (m_name.isEmpty() && line.contains(NameMarker)) {
        const QStringView name = line.size() > 5 ? line.sliced(5) : QStringView();
        if (!name.isEmpty()) {
            m_name = name.toString();
            used = true;
        }
    }

    if (!m_date.isEmpty() && line.front() == u'#' && readDataLine(line))
        used = true;
    // Only the rare line that gave nothing is looked at again.
    if (!used)
        noteUnused(line);
}

void LogFileParser::noteUnused(QStringView line)
{
    using Kind = UnusedLines::Kind;
    UnusedLines::Line unused{m_lineNumber, {}, m_table.recordCount()};
    Kind kind = Kind::NotData;
    if (line.contains(DateMarker)) {
        // Only the first date line counts: the times go on from its count.
        kind = Kind::SecondStart;
        unused.startText = QStringLiteral("%1/%2/%3 %4:%5:%6")
                               .arg(at(line, 20, 2), at(line, 17, 2), at(line, 12, 4), at(line, 23, 2), at(line, 26, 2),
                                    at(line, 29, 2));
        m_table.markRestart();
    } else if (line.contains(NameMarker)) {
        kind = Kind::OtherName;
    } else if (line.front() == u'#') {
        kind = m_date.isEmpty() ? Kind::DataBeforeStart : Kind::DataNotRead;
    }
    m_unused.add(kind, std::move(unused));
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

std::optional<double> LogFileParser::parseDecimal(QStringView field)
{
    // The machine's own form, three digits, the point and a digit ("025.5"),
    // is nearly every field of a log, and from_chars alone made a week's
    // load a sixth slower: it is read straight away, to the same value.
    if (field.size() == 5 && isDigit(field[0].unicode()) && isDigit(field[1].unicode())
        && isDigit(field[2].unicode()) && (field[3] == u'.' || field[3] == u',') && isDigit(field[4].unicode())) {
        const int tenths = (field[0].unicode() - u'0') * 1000 + (field[1].unicode() - u'0') * 100
                           + (field[2].unicode() - u'0') * 10 + (field[4].unicode() - u'0');
        return double(float(tenths / 10.0));
    }

    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && field[begin] == u' ')
        ++begin;
    while (end > begin && field[end - 1] == u' ')
        --end;
    const QStringView number = field.sliced(begin, end - begin);

    // from_chars reads "inf" and "nan" too, and a "-" that follows a "+"
    // once that is dropped: a number starts with a digit or the point.
    const qsizetype signs = !number.isEmpty() && (number.front() == u'+' || number.front() == u'-') ? 1 : 0;
    if (number.size() == signs)
        return std::nullopt;
    const char16_t lead = number[signs].unicode();
    if (!isDigit(lead) && lead != u'.' && lead != u',')
        return std::nullopt;

    // The machine writes five characters. Numbers of 64 characters or more,
    // not counting "+" signs, have always been refused and still are.
    char bytes[66];
    if (number.size() > qsizetype(sizeof bytes) || number.size() - number.count(u'+') >= 64)
        return std::nullopt;
    qsizetype length = 0;
    for (qsizetype i = number.front() == u'+' ? 1 : 0; i < number.size(); ++i) {
        const char16_t c = number[i].unicode();
        // Cut to a byte, a character beyond Latin-1 could pass for a digit.
        if (c > 0xFF)
            return std::nullopt;
        // The machine writes "." and some write ",": either is the decimal
        // point, whatever the user's regional settings.
        bytes[length++] = c == u',' ? '.' : char(c);
    }

    double value = 0.0;
    const auto [stop, error] = std::from_chars(bytes, bytes + length, value);
    if (error != std::errc() || stop != bytes + length)
        return std::nullopt;
    const float measured = float(value);
    if (!std::isfinite(measured))
        return std::nullopt;
    return double(measured);
}

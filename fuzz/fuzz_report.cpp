// Parses arbitrary bytes as a log, builds the report from the table and
// writes the page to memory, then reads the page back and checks it against
// the table. Run through scripts/fuzz.sh, or replayed on the corpus by the
// fuzz_replay_report test.

#include "FuzzLog.h"

#include "core/DisplayFormat.h"
#include "print/ReportPage.h"
#include "print/ReportRows.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

// The first byte picks the separators: the usual ones, the continental ones,
// and an odd set with a letter, a non-ASCII decimal point and a non-breaking
// space, so nothing downstream may assume one character of ASCII.
RegionalFormat formatFor(uint8_t selector)
{
    RegionalFormat format;
    switch (selector % 3) {
    case 1:
        format.timeSeparator = QStringLiteral(".");
        format.decimalSeparator = QStringLiteral(",");
        format.thousandSeparator = QStringLiteral(".");
        break;
    case 2:
        format.timeSeparator = QStringLiteral("h");
        format.decimalSeparator = QStringLiteral("\u066B");
        format.thousandSeparator = QStringLiteral("\u00A0");
        break;
    }
    return format;
}

const QString HeadingStart = QStringLiteral(
    "<body bgcolor=#000000 text=#FFFFFF><h2 align=center font-family=verdana>Report lavorazione cannabis \"");
const QString HeadingEnd = QStringLiteral("</h2>");
const QString PageEnd = QStringLiteral("</table></body></html>\r\n");

// One pass, left to right, so that "&amp;lt;" comes back as "&lt;".
QString unescaped(QStringView text)
{
    static const std::pair<QLatin1String, QChar> Entities[] = {
        {QLatin1String("&amp;"), QLatin1Char('&')},
        {QLatin1String("&lt;"), QLatin1Char('<')},
        {QLatin1String("&gt;"), QLatin1Char('>')},
        {QLatin1String("&quot;"), QLatin1Char('"')},
    };
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto &[entity, character] : Entities) {
            if (text.sliced(i).startsWith(entity)) {
                out += character;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// What a text looks like after a trip through the page's code page: a
// character the code page cannot hold (a lone surrogate, or on Windows
// anything outside the ANSI code page) comes back replaced.
QString throughCodePage(const QString &text)
{
    // A name may begin with U+FEFF, which is text here, not a mark.
    QStringDecoder decoder(QStringConverter::System,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(encodeForPage(text));
}

// Line 2: the fixed markup around the escaped name and date. A '<', '>' or
// a second double quote from the log would let the file's text into the
// page's markup.
void checkHeading(const QString &line, const ParsedLog &log)
{
    FUZZ_CHECK(line.startsWith(HeadingStart));
    FUZZ_CHECK(line.endsWith(HeadingEnd));
    const QStringView between =
        QStringView(line).sliced(HeadingStart.size(), line.size() - HeadingStart.size() - HeadingEnd.size());
    FUZZ_CHECK(!between.contains(u'<') && !between.contains(u'>'));
    FUZZ_CHECK(between.count(u'"') == 1);
    FUZZ_CHECK(unescaped(between) == throughCodePage(log.nome() + QStringLiteral("\" del ") + log.date()));
}

// The text of a "<td align=center>" cell; with colour, the cell may carry
// one of the three warning colours, returned in colour.
QStringView cellText(const QString &line, QString *colour = nullptr)
{
    QStringView rest(line);
    FUZZ_CHECK(rest.startsWith(u"<td align=center"));
    rest = rest.sliced(16);
    if (colour && rest.startsWith(u" bgcolor=")) {
        *colour = rest.sliced(9, std::min<qsizetype>(7, rest.size() - 9)).toString();
        FUZZ_CHECK(*colour == u"#FFA500" || *colour == u"#FF4500" || *colour == u"#FF0000");
        rest = rest.sliced(16);
    }
    FUZZ_CHECK(rest.startsWith(u'>') && rest.endsWith(u"</td>"));
    return rest.sliced(1, rest.size() - 6);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A value shown to the tenth: an optional minus, whole digits without
// grouping or superfluous zeros, the decimal separator and one digit. It
// must be the value rounded to the nearest tenth, ties away from zero, and
// never a negative zero.
void checkTenths(QStringView text, double value, const RegionalFormat &format)
{
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.sliced(1);
    const qsizetype point = text.size() - format.decimalSeparator.size() - 1;
    FUZZ_CHECK(point >= 1);
    FUZZ_CHECK(text.sliced(point, format.decimalSeparator.size()) == format.decimalSeparator);
    std::string whole;
    for (const QChar c : text.first(point)) {
        FUZZ_CHECK(c >= u'0' && c <= u'9');
        whole += char(c.unicode());
    }
    FUZZ_CHECK(whole.size() == 1 || whole.front() != '0');
    const QChar last = text.back();
    FUZZ_CHECK(last >= u'0' && last <= u'9');
    const int fraction = last.unicode() - u'0';
    FUZZ_CHECK(!negative || whole != "0" || fraction != 0);
    FUZZ_CHECK(negative == (value < 0) || (whole == "0" && fraction == 0));

    const double magnitude = std::fabs(value);
    if (magnitude * 10 < 9.0e18) {
        // The tenths fit in 63 bits, and ten times a double is exact in a
        // 64-bit mantissa, so the rounding is judged without any error.
        static_assert(std::numeric_limits<long double>::digits >= 64);
        unsigned long long tenths = 0;
        const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), tenths);
        FUZZ_CHECK(error == std::errc() && end == whole.data() + whole.size());
        const long double shown = (long double)tenths * 10 + fraction;
        const long double exact = (long double)magnitude * 10;
        const long double distance = shown - exact;
        FUZZ_CHECK(distance <= 0.5L && distance >= -0.5L);
        FUZZ_CHECK(distance != -0.5L);  // a tie goes away from zero
    } else {
        // Beyond that every double is a whole number, shown in full.
        FUZZ_CHECK(fraction == 0);
        FUZZ_CHECK(QString::fromStdString(whole) == QString::number(magnitude, 'f', 0));
    }
}

void checkRecordLines(const QStringList &lines, qsizetype first, const LogRecord &record,
                      const RegionalFormat &format)
{
    FUZZ_CHECK(lines[first] == u"<tr width=100%>");

    const int seconds = record.timeMs / 1000;
    FUZZ_CHECK(cellText(lines[first + 1])
               == twoDigits(seconds / 3600) + format.timeSeparator + twoDigits(seconds / 60 % 60)
                      + format.timeSeparator + twoDigits(seconds % 60));
    FUZZ_CHECK(cellText(lines[first + 2]) == QStringView(record.running ? u"RUN" : u"STOP"));
    FUZZ_CHECK(cellText(lines[first + 3]) == QString(QChar(u'0' + record.phase)));

    QString colour;
    checkTenths(cellText(lines[first + 4], &colour), record.temperature, format);
    // Only a running machine more than two degrees over its set point is
    // coloured, the difference taken as written, to thousandths: where the
    // values are small enough for their single-precision images to hold
    // three decimals, that decides; beyond, at least a stopped machine is
    // never coloured.
    if (std::abs(record.temperature) < 8000 && std::abs(record.setPoint) < 8000) {
        const bool over = std::llround((record.temperature - record.setPoint) * 1000.0) > 2000;
        FUZZ_CHECK(colour.isEmpty() == !(record.running && over));
    } else if (!record.running) {
        FUZZ_CHECK(colour.isEmpty());
    }

    checkTenths(cellText(lines[first + 5]), record.setPoint, format);
    FUZZ_CHECK(cellText(lines[first + 6]) == QStringView(record.heater ? u"ON" : u"OFF"));
    FUZZ_CHECK(lines[first + 7] == u"</tr>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ParsedLog log;
    parseLog(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), log);
    checkParsedLog(log);

    const RegionalFormat format = formatFor(size > 0 ? data[0] : 0);
    const ReportTableLines table(log.shared, format);
    const qsizetype records = log.table.recordCount();
    FUZZ_CHECK(table.count() == ReportTableLines::HeaderLineCount + ReportTableLines::LinesPerRecord * records + 1);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeReportPage(buffer, reportPageHead(log.nome(), log.date(), QStringLiteral("/tmp/~1.png")), table);

    // The page must decode cleanly in the code page it was written in.
    QByteArrayView bytes(buffer.data());
    static const bool systemIsUtf8 = systemCodePageIsUtf8();
    if (systemIsUtf8) {
        FUZZ_CHECK(bytes.startsWith("\xEF\xBB\xBF"));
        bytes = bytes.sliced(3);
    }
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
    const QString page = decoder.decode(bytes);
    FUZZ_CHECK(!decoder.hasError());
    FUZZ_CHECK(page.endsWith(PageEnd));

    // Every line ends in CR LF and nothing from the log breaks one: five head
    // lines, the record table, the closing line and the empty rest.
    const QStringList lines = page.split(QStringLiteral("\r\n"));
    FUZZ_CHECK(lines.size() == 5 + table.count() + 1 + 1);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    checkHeading(lines[1], log);

    // The separators as the page's code page can carry them.
    RegionalFormat shown = format;
    shown.timeSeparator = throughCodePage(format.timeSeparator);
    shown.decimalSeparator = throughCodePage(format.decimalSeparator);
    const qsizetype tableStart = 5;
    for (qsizetype i = 0; i < records; ++i)
        checkRecordLines(lines,
                         tableStart + ReportTableLines::HeaderLineCount + ReportTableLines::LinesPerRecord * i,
                         log.table.record(i), shown);
    FUZZ_CHECK(lines[tableStart + table.count() - 1] == u"</table>");
    return 0;
}

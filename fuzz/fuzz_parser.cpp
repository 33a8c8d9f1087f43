// Feeds arbitrary bytes to the log parser the way a file reaches it, and
// checks what it makes of them. Run through scripts/fuzz.sh, or replayed on
// the corpus by the fuzz_replay_parser test.

#include "FuzzLog.h"

#include "core/LogTextReader.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool sameRecord(const LogRecord &a, const LogRecord &b)
{
    return a.temperature == b.temperature && a.setPoint == b.setPoint && a.timeMs == b.timeMs && a.phase == b.phase
           && a.running == b.running && a.heater == b.heater;
}

bool sameOutcome(const ParsedLog &a, const ParsedLog &b)
{
    return a.nome() == b.nome() && a.date() == b.date()
           && a.error == b.error
           && std::equal(a.table.records().begin(), a.table.records().end(), b.table.records().begin(),
                         b.table.records().end(), sameRecord);
}

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QByteArray withMark(QByteArrayView mark, const QByteArray &body)
{
    QByteArray bytes(mark.data(), mark.size());
    bytes += body;
    return bytes;
}

// The text the reader makes of bytes: its lines, each ended by CR LF.
QString readText(QByteArrayView bytes)
{
    QString text;
    LogTextReader::readBytes(bytes, [&text](QStringView line) {
        text += line;
        text += QStringLiteral("\r\n");
    });
    return text;
}

// The same text must read the same whatever encoding carries it: a file
// without a mark, the same text behind a UTF-8 mark, and as UTF-16 behind
// its mark; bytes that are UTF-8 throughout read the same with a mark or
// without. This is what catches a mark taken for text, text taken for a
// mark, or a line end lost in one decoder but not another.
void checkEncodingsAgree(QByteArrayView bytes, const ParsedLog &plain)
{
    if (startsWithByteOrderMark(bytes))
        return;
    const QString text = readText(bytes);

    // Only a decoding that is carried out tells whether it met an error;
    // stateless, so that a character the end cuts short counts as one, as
    // it does for the reader (which takes such a file for Windows-1252).
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError()) {
        ParsedLog marked;
        parseLog(withMark("\xEF\xBB\xBF", QByteArray(bytes.data(), bytes.size())), marked);
        FUZZ_CHECK(sameOutcome(plain, marked));
    }

    ParsedLog reencoded;
    parseLog(withMark("\xEF\xBB\xBF", text.toUtf8()), reencoded);
    FUZZ_CHECK(sameOutcome(plain, reencoded));

    // Either byte order; the input's length picks one so both get exercised.
    const bool little = bytes.size() % 2 == 0;
    QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    const QByteArray body = encoder.encode(text);
    ParsedLog wide;
    parseLog(withMark(little ? QByteArrayView("\xFF\xFE") : QByteArrayView("\xFE\xFF"), body), wide);
    FUZZ_CHECK(sameOutcome(plain, wide));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ParsedLog log;
    parseLog(bytes, log);
    checkParsedLog(log);
    checkEncodingsAgree(bytes, log);
    return 0;
}

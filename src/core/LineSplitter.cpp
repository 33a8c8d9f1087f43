// Splitting a log's bytes into lines. A log without a byte-order mark is UTF-8 when it is
// valid UTF-8 and Windows-1252 (the machines' code page) when it is not, on
// every system. The Windows-1252 table is kept here because Qt reaches that
// code page only through ICU, which the Windows build lacks.
#include "core/LineSplitter.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// Windows-1252 for the bytes 0x80 to 0x9F; below them it is ASCII, above
// them Latin-1. The five bytes the code page leaves out become the control
// characters of the same number, as Windows' own conversion makes them.
constexpr char16_t Windows1252From80[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

// How many bytes a UTF-8 sequence with this first byte has; 0 for a byte
// that starts none.
int utf8Length(uchar first)
{
    if (first >= 0xC0 && first <= 0xDF)
        return 2;
    if (first >= 0xE0 && first <= 0xEF)
        return 3;
    if (first >= 0xF0 && first <= 0xF7)
        return 4;
    return 0;
}

// Whether bytes start with a whole, well-formed UTF-8 sequence of two to
// four bytes: no overlong form, no surrogate, nothing past U+10FFFF.
bool startsWithValidUtf8(QByteArrayView bytes)
{
    const auto at = [&bytes](qsizetype i) { return uchar(bytes[i]); };
    const uchar first = at(0);
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else {
        return false;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return false;
    for (qsizetype i = 2; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80)
            return false;
    }
    return true;
}

// Where the first byte from 0x80 up is in bytes; their size when none is.
// Eight bytes are looked at at once: a log is mostly ASCII.
qsizetype firstNotAscii(QByteArrayView bytes)
{
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    const char *at = begin;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        if (word & 0x8080808080808080u)
            break;
    }
    while (at != end && uchar(*at) < 0x80)
        ++at;
    return at - begin;
}

} // namespace

class LineSplitter::Splitter
{
public:
    Splitter(const LogTextReader::LineHandler &onLine, QString &text) : m_onLine(onLine), m_text(text) {}

    // Bytes after the NUL that ended the text are only counted.
    void feed(QByteArrayView bytes)
    {
        if (m_cut) {
            countAfter(bytes);
            return;
        }
        if (m_encoding == Encoding::Unknown) {
            m_head.append(bytes.data(), bytes.size());
            if (m_head.size() < 3)
                return;
            startText();
            return;
        }
        feedText(bytes);
    }

    // At the end of the file: hands on the last line, and tells where a NUL
    // ended the text, if one did.
    std::optional<TextCut> finish()
    {
        if (m_encoding == Encoding::Unknown)
            startText();
        if (!m_cut) {
            if (!m_carry.isEmpty()) {
                // Cut off by the end: invalid, and decoded as such.
                const QByteArray last = std::exchange(m_carry, QByteArray());
                decodeText(last);
            }
            if (!m_pending.isEmpty()) {
                handOn(m_pending);
                m_pending.clear();
            }
        }
        return m_cut;
    }

private:
    enum class Encoding { Unknown, Undecided, Windows1252, Utf8, Utf16LE, Utf16BE };

    void startText()
    {
        const QByteArray head = std::exchange(m_head, QByteArray());
        const auto byteAt = [&head](qsizetype i) { return i < head.size() ? uchar(head[i]) : 0u; };
        qsizetype bomLength = 0;
        if (byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
            m_encoding = Encoding::Utf8;
            bomLength = 3;
        } else if (byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
            m_encoding = Encoding::Utf16LE;
            bomLength = 2;
        } else if (byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
            m_encoding = Encoding::Utf16BE;
            bomLength = 2;
        } else {
            m_encoding = Encoding::Undecided;
        }
        makeDecoder();
        feedText(QByteArrayView(head).sliced(bomLength));
    }

    void makeDecoder()
    {
        // The mark has been taken off already; a second one is text.
        const auto flags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
        switch (m_encoding) {
        case Encoding::Unknown:
            break;
        // Text that is ASCII so far: Latin-1 is the fastest way to widen it.
        case Encoding::Undecided:
        case Encoding::Windows1252:
            m_decoder = QStringDecoder(QStringConverter::Latin1, flags);
            break;
        case Encoding::Utf8:
            m_decoder = QStringDecoder(QStringConverter::Utf8, flags);
            break;
        case Encoding::Utf16LE:
            m_decoder = QStringDecoder(QStringConverter::Utf16LE, flags);
            break;
        case Encoding::Utf16BE:
            m_decoder = QStringDecoder(QStringConverter::Utf16BE, flags);
            break;
        }
    }

    bool isUtf16() const { return m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE; }

    // Bytes of the text, after the mark and before any NUL seen so far.
    void feedText(QByteArrayView bytes)
    {
        // What the last bytes left unfinished is finished from the first
        // few of these, in a piece of its own, so the chunk is not copied.
        while (!m_carry.isEmpty() && !bytes.isEmpty()) {
            const qsizetype take = std::min<qsizetype>(bytes.size(), 4);
            QByteArray piece = std::exchange(m_carry, QByteArray());
            piece.append(bytes.data(), take);
            bytes = bytes.sliced(take);
            takePiece(piece);
            if (m_cut) {
                countAfter(bytes);
                return;
            }
        }
        if (!bytes.isEmpty())
            takePiece(bytes);
    }

    // bytes start where a character starts. The NUL is looked for in the
    // bytes rather than in the decoded text, which keeps its place in the
    // file and what follows it.
    void takePiece(QByteArrayView bytes)
    {
        const qsizetype nul = nulAt(bytes);
        if (nul < 0) {
            const qsizetype tail = unfinishedTail(bytes);
            m_carry = bytes.last(tail).toByteArray();
            decodeText(bytes.chopped(tail));
            return;
        }
        decodeText(bytes.first(nul));
        endAtNul();
        countAfter(bytes.sliced(nul + (isUtf16() ? 2 : 1)));
    }

    // Where the first NUL character of bytes starts, or -1.
    qsizetype nulAt(QByteArrayView bytes) const
    {
        if (isUtf16()) {
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
                if (bytes[i] == '\0' && bytes[i + 1] == '\0')
                    return i;
            }
            return -1;
        }
        const void *const nul = std::memchr(bytes.data(), 0, size_t(bytes.size()));
        return nul ? static_cast<const char *>(nul) - bytes.data() : -1;
    }

    // How many of the last bytes begin a character that more bytes could
    // still finish.
    qsizetype unfinishedTail(QByteArrayView bytes) const
    {
        const qsizetype size = bytes.size();
        if (isUtf16()) {
            const qsizetype odd = size % 2;
            const qsizetype last = size - odd - 2;  // the last whole code unit
            if (last < 0)
                return odd;
            const uchar first = uchar(bytes[last]);
            const uchar second = uchar(bytes[last + 1]);
            const char16_t unit = m_encoding == Encoding::Utf16LE ? char16_t(first | second << 8)
                                                                  : char16_t(first << 8 | second);
            // A high surrogate waits for its low one.
            return odd + ((unit & 0xFC00) == 0xD800 ? 2 : 0);
        }
        if (m_encoding == Encoding::Windows1252)
            return 0;
        for (qsizetype back = 1; back <= std::min<qsizetype>(size, 3); ++back) {
            const uchar byte = uchar(bytes[size - back]);
            if ((byte & 0xC0) == 0x80)
                continue;
            return byte >= 0xC0 && utf8Length(byte) > back ? back : 0;
        }
        return 0;
    }

    // Decodes into one buffer kept from chunk to chunk (and, when the reader
    // is given one, from log to log), rather than into a new string each time.
    void decodeText(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        if (m_encoding == Encoding::Undecided)
            decide(bytes);
        const qsizetype space = m_decoder.requiredSpace(bytes.size());
        if (m_text.size() < space)
            m_text.resize(space);
        QChar *const text = m_text.data();
        const qsizetype size = m_decoder.appendToBuffer(text, bytes) - text;
        // Qt's Latin-1 is Windows-1252 but from 0x80 to 0x9F; one byte made
        // one character. Mostly ASCII, the text is skipped through fast.
        if (m_encoding == Encoding::Windows1252) {
            for (qsizetype i = firstNotAscii(bytes); i < size; i += 1 + firstNotAscii(bytes.sliced(i + 1))) {
                const uchar byte = uchar(bytes[i]);
                if (byte < 0xA0)
                    text[i] = QChar(Windows1252From80[byte - 0x80]);
            }
        }
        consume(QStringView(text, size));
    }

    // The first byte that is not ASCII decides for the whole text: nothing
    // before it reads differently in either encoding.
    void decide(QByteArrayView bytes)
    {
        const qsizetype first = firstNotAscii(bytes);
        if (first == bytes.size())
            return;
        m_encoding = startsWithValidUtf8(bytes.sliced(first)) ? Encoding::Utf8 : Encoding::Windows1252;
        makeDecoder();
    }

    void consume(QStringView text)
    {
        const char16_t *const data = text.utf16();
        const qsizetype size = text.size();
        qsizetype start = 0;
        // The LF of a CR LF whose CR ended the text before.
        if (m_afterCr && size > 0) {
            m_afterCr = false;
            if (data[0] == u'\n')
                start = 1;
        }
        for (qsizetype i = start; i < size; ++i) {
            const char16_t c = data[i];
            if (c != u'\r' && c != u'\n')
                continue;
            emitLine(QStringView(data + start, i - start));
            if (c == u'\r') {
                if (i + 1 == size)
                    m_afterCr = true;
                else if (data[i + 1] == u'\n')
                    ++i;
            }
            start = i + 1;
        }
        m_pending.append(QStringView(data + start, size - start));
    }

    void emitLine(QStringView tail)
    {
        if (m_pending.isEmpty()) {
            handOn(tail);
        } else {
            m_pending.append(tail);
            handOn(m_pending);
            m_pending.clear();
        }
    }

    void handOn(QStringView line)
    {
        ++m_lineCount;
        m_onLine(line);
    }

    // As at the end of the file: the line broken off counts, nothing after
    // the last line end does.
    void endAtNul()
    {
        TextCut cut;
        if (m_pending.isEmpty()) {
            cut.line = m_lineCount + 1;
        } else {
            handOn(m_pending);
            m_pending.clear();
            cut.line = m_lineCount;
        }
        m_carry.clear();
        m_cut = cut;
    }

    // A UTF-16 file's padding is judged on code units: one is padding when
    // its high byte is 0 and its low byte at most 0x20. The bytes after the
    // NUL start at a code unit, so the count so far tells which byte is which.
    void countAfter(QByteArrayView bytes)
    {
        if (m_cut->onlyPadding) {
            const bool utf16 = isUtf16();
            const bool bigEndian = m_encoding == Encoding::Utf16BE;
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                const uchar byte = uchar(bytes[i]);
                const bool highByte = utf16 && ((m_cut->bytesAfter + i) % 2 == 0) == bigEndian;
                if (highByte ? byte != 0 : byte > 0x20) {
                    m_cut->onlyPadding = false;
                    break;
                }
            }
        }
        m_cut->bytesAfter += bytes.size();
    }

    const LogTextReader::LineHandler &m_onLine;
    Encoding m_encoding = Encoding::Unknown;
    QStringDecoder m_decoder;
    QByteArray m_head;
    // The start of a character that the bytes so far did not finish.
    QByteArray m_carry;
    QString &m_text;
    QString m_pending;
    bool m_afterCr = false;
    qint64 m_lineCount = 0;
    std::optional<TextCut> m_cut;
};


LineSplitter::LineSplitter(const LogTextReader::LineHandler &onLine, QString &text)
    : m_splitter(std::make_unique<Splitter>(onLine, text))
{
}

LineSplitter::~LineSplitter() = default;

void LineSplitter::feed(QByteArrayView bytes)
{
    m_splitter->feed(bytes);
}

std::optional<TextCut> LineSplitter::finish()
{
    return m_splitter->finish();
}

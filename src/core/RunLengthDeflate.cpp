#include "core/RunLengthDeflate.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int MinMatch = 3;
constexpr int MaxMatch = 258;
constexpr qsizetype MaxDistance = 32768;

// A Huffman code as it goes into the stream: reversed, as deflate packs
// codes from their most significant bit into bytes filled from the least.
struct Code
{
    quint16 bits = 0;
    quint8 length = 0;
};

constexpr quint16 reversed(quint16 code, int length)
{
    quint16 result = 0;
    for (int i = 0; i < length; ++i)
        result = quint16((result << 1) | ((code >> i) & 1));
    return result;
}

// The fixed literal/length codes of RFC 1951, 3.2.6.
constexpr std::array<Code, 288> LiteralCodes = [] {
    std::array<Code, 288> c{};
    for (int symbol = 0; symbol < 288; ++symbol) {
        int code = 0, length = 0;
        if (symbol < 144)
            code = 0x30 + symbol, length = 8;
        else if (symbol < 256)
            code = 0x190 + symbol - 144, length = 9;
        else if (symbol < 280)
            code = symbol - 256, length = 7;
        else
            code = 0xC0 + symbol - 280, length = 8;
        c[size_t(symbol)] = {reversed(quint16(code), length), quint8(length)};
    }
    return c;
}();

// A match length or distance as its symbol and extra bits.
struct Coded
{
    int symbol = 0;
    int extraLength = 0;
    int extra = 0;
};

constexpr std::array<Coded, MaxMatch + 1> LengthCodes = [] {
    constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<Coded, MaxMatch + 1> t{};
    for (int i = 0; i < 29; ++i) {
        const int last = i == 28 ? 258 : base[i] + (1 << extra[i]) - 1;
        for (int length = base[i]; length <= last && length <= MaxMatch; ++length)
            t[size_t(length)] = {257 + i, extra[i], length - base[i]};
    }
    return t;
}();

Coded distanceCode(qsizetype distance)
{
    static constexpr int base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                     193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int symbol = 29;
    while (base[symbol] > distance)
        --symbol;
    const int extraLength = symbol < 4 ? 0 : symbol / 2 - 1;
    return {symbol, extraLength, int(distance - base[symbol])};
}

// How many bytes from at up to end equal those distance bytes before them:
// eight at a time while they last, then one by one.
int matchLength(const uchar *at, const uchar *end, qsizetype distance)
{
    end = std::min(end, at + MaxMatch);
    const uchar *i = at;
    while (i + 8 <= end) {
        quint64 here, there;
        std::memcpy(&here, i, 8);
        std::memcpy(&there, i - distance, 8);
        if (here != there)
            break;
        i += 8;
    }
    while (i < end && *i == *(i - distance))
        ++i;
    return int(i - at);
}

} // namespace

RunLengthDeflater::RunLengthDeflater(qsizetype rowLength)
    : m_rowLength(std::max<qsizetype>(rowLength, 1))
    , m_rows(size_t(2 * m_rowLength))
{
    m_out.resize(2 + 16);
    m_out[0] = char(0x78);  // deflate, 32 KiB window
    m_out[1] = char(0x01);  // the fastest compression; 0x7801 is a multiple of 31
    m_size = 2;
    putBits(1, 1);  // the last block
    putBits(1, 2);  // fixed Huffman codes
}

void RunLengthDeflater::putBits(quint32 value, int length)
{
    m_bits |= quint64(value) << m_bitCount;
    m_bitCount += length;
    while (m_bitCount >= 8) {
        m_out.data()[m_size++] = char(m_bits & 0xFF);
        m_bits >>= 8;
        m_bitCount -= 8;
    }
}

void RunLengthDeflater::putMatch(int length, qsizetype distance)
{
    const Coded &l = LengthCodes[size_t(length)];
    const Code &code = LiteralCodes[size_t(l.symbol)];
    putBits(code.bits, code.length);
    if (l.extraLength)
        putBits(quint32(l.extra), l.extraLength);
    const Coded d = distanceCode(distance);
    putBits(reversed(quint16(d.symbol), 5), 5);
    if (d.extraLength)
        putBits(quint32(d.extra), d.extraLength);
}

void RunLengthDeflater::addRow(const uchar *row)
{
    // The row after the one before it, so that matches may reach back.
    uchar *const current = m_rows.data() + m_rowLength;
    std::memcpy(current, row, size_t(m_rowLength));
    // Room for the row as literals, at most 9 bits a byte.
    if (m_out.size() - m_size < m_rowLength * 9 / 8 + 16)
        m_out.resize(std::max(m_out.size() * 2, m_size + m_rowLength * 9 / 8 + 16));

    const qsizetype above = m_first || m_rowLength > MaxDistance ? 0 : m_rowLength;
    const uchar *const end = current + m_rowLength;
    const uchar *at = current;
    while (at < end) {
        const int run = at > current || !m_first ? matchLength(at, end, 1) : 0;
        const int repeat = above > 0 && run < MaxMatch ? matchLength(at, end, above) : 0;
        if (run >= MinMatch && run >= repeat) {
            putMatch(run, 1);
            at += run;
        } else if (repeat >= MinMatch) {
            putMatch(repeat, above);
            at += repeat;
        } else {
            const Code &code = LiteralCodes[*at];
            putBits(code.bits, code.length);
            ++at;
        }
    }

    // Adler-32 of what was added; a row of up to 5552 bytes keeps the sums
    // from overflowing before they are reduced.
    for (qsizetype start = 0; start < m_rowLength; start += 5552) {
        const qsizetype n = std::min<qsizetype>(m_rowLength - start, 5552);
        for (qsizetype i = 0; i < n; ++i) {
            m_adlerA += current[start + i];
            m_adlerB += m_adlerA;
        }
        m_adlerA %= 65521;
        m_adlerB %= 65521;
    }

    std::memcpy(m_rows.data(), current, size_t(m_rowLength));
    m_first = false;
}

QByteArray RunLengthDeflater::finish()
{
    const Code &end = LiteralCodes[256];
    if (m_out.size() - m_size < 16)
        m_out.resize(m_size + 16);
    putBits(end.bits, end.length);
    if (m_bitCount > 0)
        m_out.data()[m_size++] = char(m_bits & 0xFF);
    m_bits = 0;
    m_bitCount = 0;
    const quint32 adler = (m_adlerB << 16) | m_adlerA;
    for (int shift = 24; shift >= 0; shift -= 8)
        m_out.data()[m_size++] = char((adler >> shift) & 0xFF);
    m_out.truncate(m_size);
    return std::move(m_out);
}

QByteArray runLengthDeflate(QByteArrayView data, qsizetype rowLength)
{
    // Whole rows, or the data as one row when it does not split into them.
    const qsizetype length = rowLength > 0 && data.size() % rowLength == 0 ? rowLength
                                                                            : std::max<qsizetype>(data.size(), 1);
    RunLengthDeflater deflater(length);
    for (qsizetype at = 0; at + length <= data.size(); at += length)
        deflater.addRow(reinterpret_cast<const uchar *>(data.data()) + at);
    return deflater.finish();
}

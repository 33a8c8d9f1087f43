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

quint16 reversed(quint16 code, int length)
{
    quint16 result = 0;
    for (int i = 0; i < length; ++i)
        result = quint16((result << 1) | ((code >> i) & 1));
    return result;
}

// The fixed literal/length codes of RFC 1951, 3.2.6.
const std::array<Code, 288> &literalCodes()
{
    static const std::array<Code, 288> codes = [] {
        std::array<Code, 288> c{};
        for (int symbol = 0; symbol < 288; ++symbol) {
            int code, length;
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
    return codes;
}

// A match length or distance as its symbol and extra bits.
struct Coded
{
    int symbol = 0;
    int extraLength = 0;
    int extra = 0;
};

Coded lengthCode(int length)
{
    static const std::array<Coded, MaxMatch + 1> table = [] {
        static constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        std::array<Coded, MaxMatch + 1> t{};
        for (int i = 0; i < 29; ++i) {
            const int last = i == 28 ? 258 : base[i] + (1 << extra[i]) - 1;
            for (int length = base[i]; length <= last && length <= MaxMatch; ++length)
                t[size_t(length)] = {257 + i, extra[i], length - base[i]};
        }
        return t;
    }();
    return table[size_t(length)];
}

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

// Bits into bytes, least significant first.
class BitWriter
{
public:
    explicit BitWriter(char *out) : m_out(out) {}

    void put(quint32 value, int length)
    {
        m_bits |= quint64(value) << m_count;
        m_count += length;
        while (m_count >= 8) {
            *m_out++ = char(m_bits & 0xFF);
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    char *finish()
    {
        if (m_count > 0)
            *m_out++ = char(m_bits & 0xFF);
        m_bits = 0;
        m_count = 0;
        return m_out;
    }

private:
    char *m_out;
    quint64 m_bits = 0;
    int m_count = 0;
};

quint32 adler32(QByteArrayView data)
{
    quint32 a = 1, b = 0;
    const uchar *bytes = reinterpret_cast<const uchar *>(data.data());
    qsizetype left = data.size();
    while (left > 0) {
        // The most bytes the sums can take before they must be reduced.
        const qsizetype n = std::min<qsizetype>(left, 5552);
        for (qsizetype i = 0; i < n; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        bytes += n;
        left -= n;
    }
    return (b << 16) | a;
}

// How many bytes from at on equal those distance bytes before them: eight
// at a time while they last, then one by one.
int matchLength(const uchar *data, qsizetype at, qsizetype size, qsizetype distance)
{
    const qsizetype end = std::min<qsizetype>(size, at + MaxMatch);
    qsizetype i = at;
    while (i + 8 <= end) {
        quint64 here, there;
        std::memcpy(&here, data + i, 8);
        std::memcpy(&there, data + i - distance, 8);
        if (here != there)
            break;
        i += 8;
    }
    while (i < end && data[i] == data[i - distance])
        ++i;
    return int(i - at);
}

} // namespace

QByteArray runLengthDeflate(QByteArrayView input, qsizetype rowLength)
{
    const std::array<Code, 288> &literals = literalCodes();
    const uchar *data = reinterpret_cast<const uchar *>(input.data());
    const qsizetype size = input.size();
    const qsizetype row = rowLength > 1 && rowLength <= MaxDistance ? rowLength : 0;
    const Coded one = distanceCode(1);
    const Coded above = distanceCode(row > 0 ? row : 1);

    // At most 9 bits a byte, as literals, and the frame around them.
    QByteArray out(2 + size * 9 / 8 + 16 + 4, Qt::Uninitialized);
    out[0] = char(0x78);  // deflate, 32 KiB window
    out[1] = char(0x01);  // the fastest compression; 0x7801 is a multiple of 31
    BitWriter bits(out.data() + 2);
    bits.put(1, 1);  // the last block
    bits.put(1, 2);  // fixed Huffman codes

    const auto putMatch = [&](int length, const Coded &distance) {
        const Coded l = lengthCode(length);
        const Code &code = literals[size_t(l.symbol)];
        bits.put(code.bits, code.length);
        if (l.extraLength)
            bits.put(quint32(l.extra), l.extraLength);
        bits.put(reversed(quint16(distance.symbol), 5), 5);
        if (distance.extraLength)
            bits.put(quint32(distance.extra), distance.extraLength);
    };

    qsizetype at = 0;
    while (at < size) {
        const int run = at >= 1 ? matchLength(data, at, size, 1) : 0;
        const int repeat = row > 0 && at >= row && run < MaxMatch ? matchLength(data, at, size, row) : 0;
        if (run >= MinMatch && run >= repeat) {
            putMatch(run, one);
            at += run;
        } else if (repeat >= MinMatch) {
            putMatch(repeat, above);
            at += repeat;
        } else {
            const Code &code = literals[data[at]];
            bits.put(code.bits, code.length);
            ++at;
        }
    }
    const Code &end = literals[256];
    bits.put(end.bits, end.length);
    char *tail = bits.finish();

    const quint32 checksum = adler32(input);
    for (int shift = 24; shift >= 0; shift -= 8)
        *tail++ = char((checksum >> shift) & 0xFF);
    out.truncate(tail - out.constData());
    return out;
}

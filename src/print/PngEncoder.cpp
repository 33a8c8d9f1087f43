// Level 3, default strategy: on our charts as quick as levels 1 and 2 and
// smaller; lazy matching (4 and up) costs far more for little, and Z_RLE finds
// runs only, not the rows repeating the row above that most of a chart is.
#include "print/PngEncoder.h"

#include "core/AppError.h"

#include <QtEndian>

#define ZLIB_CONST
#include <zlib.h>

#include <vector>

namespace {

constexpr int CompressionLevel = 3;
constexpr int CompressionStrategy = Z_DEFAULT_STRATEGY;
// The stream leaves in IDAT chunks of this size as it is made, so that it is
// never held whole beside the file; readers take any number of them.
constexpr qsizetype IdatSize = 64 * 1024;

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Length, type, data, and the CRC of type and data.
void appendChunk(QByteArray &out, const char *type, QByteArrayView data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *typeAndData = reinterpret_cast<const Bytef *>(out.constData() + typeAt);
    appendBigEndian(out, quint32(::crc32(0, typeAndData, uInt(4 + data.size()))));
}

// Filtered rows in, IDAT chunks out.
class IdatWriter
{
public:
    explicit IdatWriter(QByteArray &png) : m_png(png), m_chunk(IdatSize, Qt::Uninitialized)
    {
        // 8 is zlib's own memory level; deflateInit has no way to set the strategy.
        const int result = deflateInit2(&m_stream, CompressionLevel, Z_DEFLATED, MAX_WBITS, 8, CompressionStrategy);
        if (result != Z_OK)
            fail(result);
    }
    ~IdatWriter() { deflateEnd(&m_stream); }
    IdatWriter(const IdatWriter &) = delete;
    IdatWriter &operator=(const IdatWriter &) = delete;

    // QImage keeps a row under 2 GiB, so its size fits zlib's counters.
    void addRow(const uchar *row, qsizetype size) { deflateInto(row, size, Z_NO_FLUSH); }
    void finish() { deflateInto(nullptr, 0, Z_FINISH); }

private:
    void deflateInto(const uchar *data, qsizetype size, int flush)
    {
        m_stream.next_in = data;
        m_stream.avail_in = uInt(size);
        for (;;) {
            m_stream.next_out = reinterpret_cast<Bytef *>(m_chunk.data()) + m_used;
            m_stream.avail_out = uInt(IdatSize - m_used);
            const int result = deflate(&m_stream, flush);
            // Z_BUF_ERROR only says that no progress was possible this time.
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                fail(result);
            m_used = IdatSize - m_stream.avail_out;
            if (result == Z_STREAM_END) {
                if (m_used > 0)
                    putChunk();
                return;
            }
            if (m_used == IdatSize)
                putChunk();
            else if (flush == Z_NO_FLUSH)
                return;  // room to spare, so the whole row went in
            else
                fail(Z_BUF_ERROR);  // room to spare and yet no end: nothing more will come
        }
    }

    void putChunk()
    {
        appendChunk(m_png, "IDAT", QByteArrayView(m_chunk.constData(), m_used));
        m_used = 0;
    }

    [[noreturn]] void fail(int result) const
    {
        const char *reason = m_stream.msg ? m_stream.msg : zError(result);
        throw AppError(QStringLiteral("Cannot compress the image: %1 (zlib error %2).")
                           .arg(QString::fromLatin1(reason))
                           .arg(result));
    }

    QByteArray &m_png;
    z_stream m_stream{};
    QByteArray m_chunk;
    qsizetype m_used = 0;
};

bool everyPixelOpaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb all = 0xFF000000u;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if ((all & 0xFF000000u) != 0xFF000000u)
            return false;
    }
    return true;
}

} // namespace

QByteArray encodePng(const QImage &source)
{
    if (source.isNull())
        return QByteArray();
    // Pixels are read as 32-bit ARGB; premultiplied ones are straight where
    // they are opaque, and only translucent ones need converting.
    const QImage::Format format = source.format();
    QImage pixels = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                            || format == QImage::Format_ARGB32_Premultiplied
                        ? source
                        : source.convertToFormat(QImage::Format_ARGB32);
    const bool opaque = everyPixelOpaque(pixels);
    if (!opaque && pixels.format() == QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(QImage::Format_ARGB32);

    const int width = pixels.width();
    const int height = pixels.height();
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8));                 // bits per channel
    header.append(char(opaque ? 2 : 6));    // RGB or RGBA
    header.append(3, char(0));              // deflate, adaptive filtering, no interlace

    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    appendChunk(png, "IHDR", header);

    // Row by row: R G B (A), each byte less the same channel of the pixel
    // to its left (the Sub filter), straight into zlib.
    const int channels = opaque ? 3 : 4;
    const qsizetype stride = 1 + qsizetype(width) * channels;
    std::vector<uchar> row(static_cast<size_t>(stride));
    IdatWriter idat(png);
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        uchar *out = row.data();
        *out++ = 1;  // Sub
        QRgb left = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = in[x];
            *out++ = uchar(qRed(pixel) - qRed(left));
            *out++ = uchar(qGreen(pixel) - qGreen(left));
            *out++ = uchar(qBlue(pixel) - qBlue(left));
            if (!opaque)
                *out++ = uchar(qAlpha(pixel) - qAlpha(left));
            left = pixel;
        }
        idat.addRow(row.data(), stride);
    }
    idat.finish();

    appendChunk(png, "IEND", QByteArrayView());
    return png;
}

/*
 * Turns a QImage into the bytes of a PNG file. The pixels are read as 32-bit ARGB, and a scan for
 * translucency chooses RGB or RGBA. Each row is Sub-filtered into one reused buffer and fed to
 * RunLengthDeflater. The deflated stream is then wrapped in IHDR, IDAT and IEND chunks, each
 * sealed with a CRC-32 over its type and data.
 */
#include "core/PngEncoder.h"

#include "core/RunLengthDeflate.h"

#include <QtEndian>

#include <array>
#include <vector>

namespace {

quint32 crc32(const char *data, qsizetype size)
{
    // The byte-at-a-time CRC-32 table is built once, on the first call; a function-local static is
    // initialised only once even when threads race to it.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts at all ones and is inverted at the end, as the CRC that PNG chunks carry
    // requires.
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ uchar(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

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
    // The CRC covers type and data but not the length, so it is computed over the bytes just
    // appended to out, without a copy.
    const qsizetype typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    appendBigEndian(out, crc32(out.constData() + typeAt, 4 + data.size()));
}

bool everyPixelOpaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Every pixel of the row is ANDed together, so the top byte stays 0xFF only if every alpha
        // is 0xFF. One pixel with alpha 0x80 leaves 0x80, and the scan stops at that row.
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
    // Opaque premultiplied pixels equal straight ones, so converting is needed only when some
    // pixel is translucent.
    if (!opaque && pixels.format() == QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(QImage::Format_ARGB32);

    // Row by row: R G B (A), each byte less the same channel of the pixel
    // to its left (the Sub filter), straight into the deflater.
    const int width = pixels.width();
    const int height = pixels.height();
    const int channels = opaque ? 3 : 4;
    // One filter-type byte and then channels bytes a pixel: a 100-pixel RGBA row takes 401 bytes.
    const qsizetype stride = 1 + qsizetype(width) * channels;
    std::vector<uchar> row(static_cast<size_t>(stride));
    RunLengthDeflater deflater(stride);
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        uchar *out = row.data();
        *out++ = 1;  // Sub
        // Left starts at zero, so the first pixel's bytes pass unchanged; differences wrap modulo
        // 256 through uchar.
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
        deflater.addRow(row.data());
    }
    const QByteArray deflated = deflater.finish();

    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8));                 // bits per channel
    header.append(char(opaque ? 2 : 6));    // RGB or RGBA
    header.append(3, char(0));              // deflate, adaptive filtering, no interlace

    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    // 8 signature bytes, 25 for IHDR (12 of framing, 13 of data), then 12 of framing each for IDAT
    // and IEND.
    png.reserve(8 + 25 + 12 + deflated.size() + 12);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", deflated);
    appendChunk(png, "IEND", QByteArrayView());
    return png;
}

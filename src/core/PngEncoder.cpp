#include "core/PngEncoder.h"

#include <QtEndian>

#include <array>

namespace {

quint32 crc32(const char *data, qsizetype size)
{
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
    const qsizetype typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    appendBigEndian(out, crc32(out.constData() + typeAt, 4 + data.size()));
}

bool everyPixelOpaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

QByteArray encodePng(const QImage &source, int level)
{
    if (source.isNull())
        return QByteArray();
    // Read as 32-bit pixels; premultiplied ones equal straight ones where
    // they are opaque, and only translucent ones need converting.
    QImage image = source;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const bool opaque = everyPixelOpaque(image);
    if (!opaque && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);

    const int width = image.width();
    const int height = image.height();
    const int channels = opaque ? 3 : 4;
    const qsizetype stride = 1 + qsizetype(width) * channels;
    QByteArray rows(stride * height, Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        const QRgb *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = reinterpret_cast<uchar *>(rows.data()) + stride * y;
        *out++ = 1;  // Sub: each byte less the same channel of the pixel to its left
        QRgb left = opaque ? qRgb(0, 0, 0) : qRgba(0, 0, 0, 0);
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = pixels[x];
            *out++ = uchar(qRed(pixel) - qRed(left));
            *out++ = uchar(qGreen(pixel) - qGreen(left));
            *out++ = uchar(qBlue(pixel) - qBlue(left));
            if (!opaque)
                *out++ = uchar(qAlpha(pixel) - qAlpha(left));
            left = pixel;
        }
    }

    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8));                 // bits per channel
    header.append(char(opaque ? 2 : 6));    // RGB or RGBA
    header.append(3, char(0));              // deflate, adaptive filtering, no interlace

    // qCompress gives the zlib stream that IDAT holds, after a length of its own.
    const QByteArray deflated = qCompress(rows, level);

    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png.reserve(8 + 25 + 12 + deflated.size() + 12);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", QByteArrayView(deflated).sliced(4));
    appendChunk(png, "IEND", QByteArrayView());
    return png;
}

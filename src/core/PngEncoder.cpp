#include "core/PngEncoder.h"

#include "core/RunLengthDeflate.h"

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
    // The alpha channel is looked at in 32-bit pixels; then the bytes are
    // put in PNG's order, R G B (A) with straight alpha.
    const QImage::Format format = source.format();
    const QImage pixels = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                                  || format == QImage::Format_ARGB32_Premultiplied
                              ? source
                              : source.convertToFormat(QImage::Format_ARGB32);
    const bool opaque = everyPixelOpaque(pixels);
    const QImage bytes = pixels.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    const int width = bytes.width();
    const int height = bytes.height();
    const int channels = opaque ? 3 : 4;
    const qsizetype rowBytes = qsizetype(width) * channels;
    const qsizetype stride = 1 + rowBytes;
    QByteArray rows(stride * height, Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        const uchar *in = bytes.constScanLine(y);
        uchar *out = reinterpret_cast<uchar *>(rows.data()) + stride * y;
        *out++ = 1;  // Sub: each byte less the same channel of the pixel to its left
        for (qsizetype i = 0; i < channels && i < rowBytes; ++i)
            out[i] = in[i];
        for (qsizetype i = channels; i < rowBytes; ++i)
            out[i] = uchar(in[i] - in[i - channels]);
    }

    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8));                 // bits per channel
    header.append(char(opaque ? 2 : 6));    // RGB or RGBA
    header.append(3, char(0));              // deflate, adaptive filtering, no interlace

    const QByteArray deflated = runLengthDeflate(rows, stride);

    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png.reserve(8 + 25 + 12 + deflated.size() + 12);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", deflated);
    appendChunk(png, "IEND", QByteArrayView());
    return png;
}

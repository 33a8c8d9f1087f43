#pragma once

#include <QByteArray>
#include <QImage>

// An image as the bytes of a PNG file: 8 bits a channel, RGB when every
// pixel is opaque and RGBA otherwise, every row with the "Sub" filter, then
// deflated by zlib. A null image gives an empty result. Throws AppError when
// zlib fails, so that a caller never writes a cut-off file.
//
// Qt's own writer lets libpng try every filter on every row and zlib search
// hard for matches, which costs more than everything else a print of a day's
// log does. A chart of flat colours, vertical gradients and straight edges
// needs neither: Sub turns its flat runs into zeros, and one of zlib's quick
// levels finds those and the rows that repeat the one above. The pixels are
// the same either way.
QByteArray encodePng(const QImage &image);

#pragma once

#include <QByteArray>
#include <QImage>

// An image as the bytes of a PNG file: 8 bits a channel, RGB when every
// pixel is opaque and RGBA otherwise, every row with the "Sub" filter, then
// deflated at zlib's level (1 fastest, 9 smallest; 3 keeps a day's chart near
// 70 KB at a small part of the time). A null image gives an
// empty result.
//
// Qt's own writer lets libpng try every filter on every row, which costs
// more than everything else a print of a day's log does. A chart of flat
// colours and vertical gradients compresses to a few kilobytes with Sub
// alone. The pixels are the same either way.
QByteArray encodePng(const QImage &image, int level = 3);

#pragma once

#include <QByteArray>
#include <QImage>

// An image as the bytes of a PNG file: 8 bits a channel, RGB when every
// pixel is opaque and RGBA otherwise, every row with the "Sub" filter, then
// deflated by runLengthDeflate. A null image gives an empty result.
//
// Qt's own writer lets libpng try every filter on every row and zlib search
// for matches everywhere, which costs more than everything else a print of a
// day's log does. A chart of flat colours, vertical gradients and straight
// edges compresses to a few tens of kilobytes with Sub and runs alone. The
// pixels are the same either way.
QByteArray encodePng(const QImage &image);

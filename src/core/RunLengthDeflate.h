#pragma once

#include <QByteArray>
#include <QByteArrayView>

// data as a zlib stream (RFC 1950 around RFC 1951) that any inflater reads:
// one block with the fixed Huffman codes, whose matches look back only one
// byte or one row (rowLength bytes). That is all a filtered chart image
// needs: its flat colours are runs and its vertical edges repeat the row
// above, and finding them costs a few instructions a byte, where a general
// deflate searches a window for every byte.
QByteArray runLengthDeflate(QByteArrayView data, qsizetype rowLength);

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Rows of bytes as a zlib stream (RFC 1950 around RFC 1951) that any
// inflater reads: one block with the fixed Huffman codes, whose matches look
// back only one byte or one row. That is all a filtered chart image needs:
// its flat colours are runs and its vertical edges repeat the row above, and
// finding them costs a few instructions a byte, where a general deflater
// searches a window for every byte. The rows are taken one at a time, so an
// image is never held a second time in memory.
class RunLengthDeflater
{
public:
    explicit RunLengthDeflater(qsizetype rowLength);

    // The next row: rowLength bytes.
    void addRow(const uchar *row);
    // The stream, once every row is in.
    QByteArray finish();

private:
    void putBits(quint32 value, int length);
    void putMatch(int length, qsizetype distance);

    qsizetype m_rowLength;
    std::vector<uchar> m_rows;  // the row before, then the row being added
    bool m_first = true;
    QByteArray m_out;
    qsizetype m_size = 0;       // bytes of m_out in use
    quint64 m_bits = 0;
    int m_bitCount = 0;
    quint32 m_adlerA = 1;
    quint32 m_adlerB = 0;
};

// data in one go: as rows of rowLength bytes, or as a single row when its
// size is not a multiple of rowLength.
QByteArray runLengthDeflate(QByteArrayView data, qsizetype rowLength);

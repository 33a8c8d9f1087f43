#pragma once

#include "core/LogSource.h"
#include "core/LogTextReader.h"

#include <QByteArrayView>

#include <memory>
#include <optional>

// Turns a stream of byte chunks into lines. The encoding is chosen from the
// first bytes, so nothing is decoded until three bytes (or the end) are in;
// a file without a mark stays undecided while it is ASCII, which reads the
// same either way.
//
// Qt's decoder is used without state: a character cut by the end of a
// chunk is held here and decoded whole with the next one. (Kept in the
// decoder, an invalid sequence cut that way would swallow the byte after
// it, a line end included.)
class LineSplitter
{
public:
    // A log is read in chunks of this size: small enough to stay in the
    // cache while it is split into lines.
    static constexpr qsizetype ChunkSize = 256 << 10;

    // text is where the chunks are decoded; its memory is kept as it is.
    LineSplitter(const LogTextReader::LineHandler &onLine, QString &text);
    ~LineSplitter();

    // The next bytes of the file. Those after the NUL that ended the text
    // are only counted.
    void feed(QByteArrayView bytes);
    // At the end of the file: hands on the last line, and tells where a NUL
    // ended the text, if one did.
    std::optional<TextCut> finish();

private:
    class Splitter;
    std::unique_ptr<Splitter> m_splitter;
};

// The text reader: the encoding a log is read in, where lines end, lines that
// straddle the chunks a long log is read in, what a NUL leaves unread, what
// it tells of the file it read (path, size, time, SHA-256), paths that name
// no log file, and a log that another program changes while it is read.
#include "TestSupport.h"

#include "core/AppError.h"
#include "core/LoadedLog.h"
#include "core/LogFileParser.h"
#include "core/LogTextReader.h"

#include <QCryptographicHash>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Every line handed on, blank ones too: the n-th is line n of the file.
LogTextReader::LineHandler collectInto(QStringList &lines)
{
    // Each view is turned into an owned QString before it is stored in the list.
    return [&lines](QStringView line) { lines << line.toString(); };
}

// Reads a file with no digest and the default options; errors pass out as exceptions.
QStringList readFileLines(const QString &path)
{
    QStringList lines;
    LogTextReader::readFile(path, collectInto(lines));
    return lines;
}

// The same for bytes in memory, so one expected list checks that the file read and the memory read
// agree.
QStringList readBytesLines(const QByteArray &bytes)
{
    QStringList lines;
    LogTextReader::readBytes(bytes, collectInto(lines));
    return lines;
}

// The lines of bytes written to a file and read from there.
QStringList linesThroughFile(const QByteArray &bytes)
{
    // The temporary folder and its file are removed when dir goes out of scope, after the lines
    // have been read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    // This helper returns a value, so QVERIFY cannot be used here; a fixture that cannot be
    // written aborts the run instead.
    if (!writeFile(path, bytes))
        qFatal("cannot write fixture");
    return readFileLines(path);
}

// The reader takes a file in chunks of this many bytes.
constexpr qsizetype ReadChunk = 256 * 1024;

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A first chunk of "x"s ending with a CR, then rest: the CR and what
// follows it are read apart.
QByteArray crEndsFirstChunk(const QByteArray &rest)
{
    // With ReadChunk at 262,144, this is 262,143 x's followed by the CR as byte 262,143, the last
    // byte of the first chunk.
    return QByteArray(ReadChunk - 1, 'x') + '\r' + rest;
}

// The bytes to write, and the lines they must read as.
struct AcrossChunks
{
    QByteArray bytes;
    QStringList lines;
};

// head, then a line of padding, then tail, with the padding sized so that
// the byte at splitAt of tail is the first one of the second chunk. encode
// turns text into the file's bytes (after any byte-order mark).
AcrossChunks acrossChunks(const QByteArray &mark, const QString &head, const QString &tail, qsizetype splitAt,
                          const std::function<QByteArray(const QString &)> &encode)
{
    // room is the padding line's byte count. It is the chunk size minus the tail's first splitAt
    // bytes, the mark and the head, and the padding's own line end. For example, a 3-byte mark, a
    // 32-byte head and splitAt 8 give 262,144 - 8 - 35 - 2 = 262,099 x's, so byte 262,144 is tail
    // byte 8.
    const QByteArray before = mark + encode(head);
    const qsizetype unit = encode(QStringLiteral("x")).size();
    const qsizetype eol = encode(QStringLiteral("\r\n")).size();
    const qsizetype room = ReadChunk - splitAt - before.size() - eol;
    // In UTF-16 each x takes 2 bytes, so an odd room cannot be filled; the fixture aborts rather
    // than place the boundary elsewhere.
    if (room % unit != 0)
        qFatal("acrossChunks: no padding puts byte %lld of the tail at the boundary", qlonglong(splitAt));
    const QString rest = QString(room / unit, QLatin1Char('x')) + QStringLiteral("\r\n") + tail;
    // The expected lines come from the text before encoding, split on CR LF; the mark belongs to
    // no line.
    QStringList lines = (head + rest).split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last line end
    return {before + encode(rest), lines};
}

// What another program does to the log while it is read.
enum class Change { Nothing, Shrink, RenameOver, Recreate, Delete, Append };

// A header and three data lines, as the machine writes them.
const QByteArray ThreeRecords = "*DATE_TIME=2023/12/20 10:15:30\r\nPREP=Torta\r\n"
                                "#R 1 025.5 060.0 P=075 H\r\n"
                                "#R 1 026.0 060.0 P=075 H\r\n"
                                "#S 2 026.5 060.0 P=000 -\r\n";

// Another log of the same size, so that only the file's identity tells them
// apart.
QByteArray sameSizeOther()
{
    // Five characters are replaced by five, so the size matches and only the content tells the two
    // files apart.
    QByteArray other = ThreeRecords;
    other.replace("025.5", "031.5");
    return other;
}

// Runs change on the log at path; false (after recording why) when the
// change itself could not be made.
bool apply(Change change, const QString &path)
{
    switch (change) {
    case Change::Nothing:
        return true;
    case Change::Shrink:
        // Shrink keeps the same file but halves its length in place.
        return QFile::resize(path, QFileInfo(path).size() / 2);
    case Change::RenameOver: {
        // QSaveFile writes a temporary file and renames it over path on commit, so path then names
        // a new file of the same size.
        QSaveFile replacement(path);
        return replacement.open(QIODevice::WriteOnly) && replacement.write(sameSizeOther()) > 0
               && replacement.commit();
    }
    case Change::Recreate:
        // Recreate removes the file and writes a new one of the same size under the same name.
        return QFile::remove(path) && writeFile(path, sameSizeOther());
    case Change::Delete:
        return QFile::remove(path);
    case Change::Append: {
        // Append adds two data lines to the same file; the read is expected to ignore them, not
        // fail.
        QFile log(path);
        return log.open(QIODevice::WriteOnly | QIODevice::Append)
               && log.write("#R 1 027.0 060.0 P=075 H\r\n#R 1 027.5 060.0 P=075 H\r\n") > 0;
    }
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace

// Lets Change and ReadStep be held in QTest data columns.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(LogTextReader::ReadStep)

class TestLogTextReader : public QObject
{
    Q_OBJECT

private slots:
    void encodings_data();
    void encodings();
    void windows1252_data();
    void windows1252();
    void lineEnds_data();
    void lineEnds();
    void chunkBoundaries_data();
    void chunkBoundaries();
    void textCut_data();
    void textCut();
    void digest_data();
    void digest();
    void buffersServeLogAfterLog();
    void fileFacts();
    void readLogTellsSource();
    void unreadableFile();
    void folderIsNotALog();
    void fifoDoesNotHang();
    void changedWhileRead_data();
    void changedWhileRead();
    void parserKeepsWhatWasReadBeforeAChange();
};

void TestLogTextReader::encodings_data()
{
    // Each row holds raw bytes and the lines they must read as, whether they come from a file or
    // from memory.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QString text = QStringLiteral("*DATE_TIME=2023/12/20 10:15:30\r\nPREP=Crème brûlée\r\n"
                                        "#R 1 025.5 060.0 P=075 H\r\n");
    const QStringList textLines{"*DATE_TIME=2023/12/20 10:15:30", "PREP=Crème brûlée", "#R 1 025.5 060.0 P=075 H"};
    // With a mark, the mark picks the encoding and is not part of the first line.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << textLines;
    QStringEncoder le(QStringEncoder::Utf16LE);
    QTest::newRow("utf-16 le with mark") << QByteArray("\xFF\xFE") + QByteArray(le(text)) << textLines;
    QStringEncoder be(QStringEncoder::Utf16BE);
    QTest::newRow("utf-16 be with mark") << QByteArray("\xFE\xFF") + QByteArray(be(text)) << textLines;
    // Without a mark, valid UTF-8 is still read as UTF-8.
    QTest::newRow("utf-8 without mark") << text.toUtf8() << textLines;

    // Without a mark, as the machines write it: Windows-1252.
    QTest::newRow("windows-1252 name")
        << QByteArray("*DATE_TIME=2023/12/20 10:15:30\r\nPREP=Olio di canapa perch\xE9 \xE8 cos\xEC\r\n")
        << QStringList{"*DATE_TIME=2023/12/20 10:15:30", "PREP=Olio di canapa perché è così"};
    QTest::newRow("windows-1252 punctuation")
        << QByteArray("PREP=\x93Torta\x94 \x96 \x80 5\x85\r\n") << QStringList{"PREP=“Torta” – € 5…"};
    QTest::newRow("pure ascii") << QByteArray("PREP=Torta\r\n#R 1 025.5 060.0 P=075 H\r\n")
                                << QStringList{"PREP=Torta", "#R 1 025.5 060.0 P=075 H"};
    QTest::newRow("utf-8 four-byte character") << QByteArray("PREP=\xF0\x9F\x8D\xB0 Torta\r\n")
                                               << QStringList{QStringLiteral("PREP=\U0001F370 Torta")};
    // A zero-width no-break space after text is text, not a mark.
    QTest::newRow("utf-8 mark after the start") << QByteArray("PREP=a\xEF\xBB\xBF" "b\r\n")
                                                << QStringList{QStringLiteral("PREP=a\uFEFFb")};

    // The first sequence that is not ASCII decides for all the text.
    QTest::newRow("invalid utf-8 after valid utf-8")
        << QByteArray("PREP=Cr\xC3\xA8me\r\nNOTE=caff\xE9\r\n#R 1\r\n")
        << QStringList{"PREP=Crème", QStringLiteral("NOTE=caff\uFFFD"), "#R 1"};
    // Once Windows-1252 is chosen, later valid UTF-8 is read byte by byte, two characters for its
    // two bytes.
    QTest::newRow("valid utf-8 after windows-1252")
        << QByteArray("PREP=caff\xE9\r\nNOTE=Cr\xC3\xA8me\r\n") << QStringList{"PREP=caffé", "NOTE=CrÃ¨me"};
    // The first sequence was valid UTF-8, so the cut-off tail decodes as QString::fromUtf8 decodes
    // the same bytes.
    QTest::newRow("utf-8 text ending in a cut-off sequence")
        << QByteArray("PREP=Cr\xC3\xA8me\r\nx\xE2\x82")
        << QStringList{"PREP=Crème", QStringLiteral("x") + QString::fromUtf8("\xE2\x82")};
    // A NUL ending the text inside a sequence leaves the same line that the end of the file would.
    QTest::newRow("utf-8 text cut off by a NUL inside a sequence")
        << QByteArray("PREP=Cr\xC3\xA8me\r\nx\xE2\x82") + QByteArray(1, '\0')
        << QStringList{"PREP=Crème", QStringLiteral("x") + QString::fromUtf8("\xE2\x82")};
    // A lead byte with nothing after it is no valid sequence, so it decides for Windows-1252.
    QTest::newRow("lead byte without its continuation at the end") << QByteArray("PREP=caff\xC3")
                                                                   << QStringList{"PREP=caffÃ"};
    QTest::newRow("lead byte before a line end") << QByteArray("PREP=\xC3\nB\xC3\xA8")
                                                 << QStringList{"PREP=Ã", "BÃ¨"};
    // Overlong, surrogate and out-of-range forms count as invalid; they decide for Windows-1252,
    // and each byte becomes one character.
    QTest::newRow("overlong form is not utf-8") << QByteArray("PREP=\xC0\x80\r\n") << QStringList{"PREP=À€"};
    QTest::newRow("encoded surrogate is not utf-8") << QByteArray("PREP=\xED\xA0\x80\r\n")
                                                    << QStringList{"PREP=í\u00A0€"};
    QTest::newRow("beyond U+10FFFF is not utf-8") << QByteArray("PREP=\xF4\x90\x80\x80\r\n")
                                                  << QStringList{QStringLiteral("PREP=ô\u0090€€")};
    // A continuation byte with no lead before it decides the same way.
    QTest::newRow("continuation byte first") << QByteArray("PREP=\xA9\xC3\xA9\r\n") << QStringList{"PREP=©Ã©"};
}

void TestLogTextReader::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // The chunked file read and the in-memory read must give the same lines.
    QCOMPARE(linesThroughFile(bytes), lines);
    QCOMPARE(readBytesLines(bytes), lines);
}

void TestLogTextReader::windows1252_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QChar>("character");

    // The code page's characters for 0x80 to 0xFF, written out by hand; the
    // five bytes it leaves out stand for the control characters 0x81, 0x8D,
    // 0x8F, 0x90 and 0x9D.
    const QString table = QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"
                                         "\u0090‘’“”•–—˜™š›œ\u009DžŸ"
                                         "\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿"
                                         "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ");
    // Guards the hand-typed table: 128 characters, one for each byte from 0x80 to 0xFF.
    QCOMPARE(table.size(), 128);
    // One data row per byte, tagged with its value in hex, such as "0x80".
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        QTest::addRow("0x%X", byte) << byte << table[byte - 0x80];
}

void TestLogTextReader::windows1252()
{
    QFETCH(int, byte);
    QFETCH(QChar, character);
    // Alone, no byte from 0x80 up is UTF-8; before a line end it cannot
    // start a sequence either.
    const QByteArray bytes = QByteArray("PREP=") + char(byte) + "\r\n#R 1\r\n";
    const QStringList lines{QStringLiteral("PREP=") + character, "#R 1"};
    QCOMPARE(linesThroughFile(bytes), lines);
    QCOMPARE(readBytesLines(bytes), lines);
}

void TestLogTextReader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // The x's of crEndsFirstChunk, as the first expected line.
    const QString xs(ReadChunk - 1, QLatin1Char('x'));
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    // CR LF, a lone LF and a lone CR each end one line, and a blank line between two line ends is
    // a line of its own.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("blank lines of each kind")
        << QByteArray("a\r\n\r\nb\n\nc\r\rd") << QStringList{"a", "", "b", "", "c", "", "d"};
    // The first CR ends "a", and the CR LF after it ends an empty line.
    QTest::newRow("CR CR LF: a blank line between") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR: two line ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // A last line without a line end is still handed on, while a final line end adds no empty line
    // after it.
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    // Three line ends make three empty lines: CR LF counts once, then LF, then CR.
    QTest::newRow("line ends only") << QByteArray("\r\n\n\r") << QStringList{"", "", ""};
    // An empty file hands on no line at all.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // A CR last in one chunk and an LF first in the next still make one line end, not two.
    QTest::newRow("CR LF across the chunk boundary") << crEndsFirstChunk("\nb\n") << QStringList{xs, "b"};
    // A CR then another CR across the boundary are two line ends, so one blank line lies between
    // them.
    QTest::newRow("CR, then a lone CR across the chunk boundary")
        << crEndsFirstChunk("\rb") << QStringList{xs, "", "b"};
    QTest::newRow("CR, then text across the chunk boundary") << crEndsFirstChunk("b") << QStringList{xs, "b"};
    // A CR as the very last byte ends its line with no blank line after it.
    QTest::newRow("CR ends the last chunk") << crEndsFirstChunk("") << QStringList{xs};
    // Line ends are matched on UTF-16 code units, not on bytes.
    QTest::newRow("CR LF in utf-16 le")
        << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(u"a\r\n\rb"))
        << QStringList{"a", "", "b"};
}

void TestLogTextReader::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(linesThroughFile(bytes), lines);
    QCOMPARE(readBytesLines(bytes), lines);
}

void TestLogTextReader::chunkBoundaries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QString head = QStringLiteral("*DATE_TIME=2023/12/20 10:15:30\r\n");
    const QString dataLines = QStringLiteral("#R 1 025.5 060.0 P=075 H\r\n#S 2 026.0 060.0 P=000 -\r\n");
    // Encoders for the fixture text; ascii relies on toLatin1, which suits only pure ASCII text.
    const auto utf8 = [](const QString &text) { return text.toUtf8(); };
    const auto utf16le = [](const QString &text) { return QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text)); };
    const auto utf16be = [](const QString &text) { return QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(text)); };
    const auto ascii = [](const QString &text) { return text.toLatin1(); };
    // Adds one data row from an acrossChunks fixture.
    const auto row = [](const char *tag, const AcrossChunks &across) {
        QTest::newRow(tag) << across.bytes << across.lines;
    };

    // "PREP=Cr" then "è": C3 | A8.
    row("utf-8: boundary inside a two-byte character",
        acrossChunks("\xEF\xBB\xBF", head, QStringLiteral("PREP=Crème\r\n") + dataLines, 8, utf8));
    // "€" is E2 82 AC: split after its first and after its second byte.
    row("utf-8: boundary after the first of three bytes",
        acrossChunks("\xEF\xBB\xBF", head, QStringLiteral("PREP=€ 5\r\n") + dataLines, 6, utf8));
    row("utf-8: boundary after the second of three bytes",
        acrossChunks("\xEF\xBB\xBF", head, QStringLiteral("PREP=€ 5\r\n") + dataLines, 7, utf8));
    // "PREP=" then U+1D11E, the surrogates D834 DD1E. A UTF-16 file's code
    // units all start at even offsets, as chunks do: a boundary can fall
    // between two units, not inside one.
    const QString clef = QStringLiteral("PREP=\U0001D11E clef\r\n") + dataLines;
    // splitAt 12 is six UTF-16 units: "PREP=" takes 10 bytes and the high surrogate 2 more, so the
    // low surrogate begins the second chunk.
    row("utf-16 le: boundary between the surrogates", acrossChunks("\xFF\xFE", head, clef, 12, utf16le));
    row("utf-16 be: boundary between the surrogates", acrossChunks("\xFE\xFF", head, clef, 12, utf16be));
    // The first data line's CR is the last byte of the first chunk.
    row("boundary between CR and LF", acrossChunks(QByteArray(), head, dataLines, 25, ascii));
    // In the first data line the CR is byte 24 and the LF byte 25. splitAt 25 puts the LF first in
    // the second chunk, and splitAt 26 ends the first chunk with the whole CR LF.
    row("boundary right after CR LF", acrossChunks(QByteArray(), head, dataLines, 26, ascii));

    // Without a mark the first sequence that is not ASCII decides, also
    // when the boundary cuts it.
    row("utf-8 without mark: boundary inside a two-byte character",
        acrossChunks(QByteArray(), head, QStringLiteral("PREP=Crème\r\n") + dataLines, 8, utf8));
    // "🍰" is F0 9F 8D B0.
    const QString cake = QStringLiteral("PREP=\U0001F370 Torta\r\n") + dataLines;
    // "PREP=" is 5 bytes, so splitAt 6, 7 and 8 fall after the first, second and third bytes of
    // the cake.
    row("utf-8 without mark: boundary after the first of four bytes", acrossChunks(QByteArray(), head, cake, 6, utf8));
    row("utf-8 without mark: boundary after the second of four bytes", acrossChunks(QByteArray(), head, cake, 7, utf8));
    row("utf-8 without mark: boundary after the third of four bytes", acrossChunks(QByteArray(), head, cake, 8, utf8));
    // Turns each character into its code unit as a single byte, except the euro sign, which
    // becomes 0x80; it suits only characters below U+0100 and the euro.
    const auto windows1252 = [](const QString &text) {
        QByteArray bytes;
        for (const QChar c : text)
            bytes += c == QChar(u'€') ? '\x80' : char(c.unicode());
        return bytes;
    };
    // E9 could start a three-byte sequence: what follows it decides.
    row("windows-1252: boundary after the first byte that is not ascii",
        acrossChunks(QByteArray(), head, QStringLiteral("PREP=perché\r\n") + dataLines, 11, windows1252));
    // E9 80 could be the start of one; the "x" after them makes it none.
    row("windows-1252: boundary between two bytes that could start a sequence",
        acrossChunks(QByteArray(), head, QStringLiteral("PREP=café€x\r\n") + dataLines, 9, windows1252));
    // The C3 for "Ã" ends the first chunk, and the CR begins the second.
    row("windows-1252: boundary between a lead byte and a line end",
        acrossChunks(QByteArray(), head, QStringLiteral("PREP=Ã\r\n") + dataLines, 6, windows1252));

    // An invalid sequence cut by the boundary reads as a whole one does,
    // and the line end after it still ends the line.
    const QByteArray xs(ReadChunk - 5, 'x');
    // The mark and the x's fill ReadChunk - 2 bytes, so E2 82 end the first chunk and the LF that
    // leaves them incomplete starts the second.
    QTest::newRow("utf-8: invalid sequence cut by the boundary, then LF")
        << QByteArray("\xEF\xBB\xBF") + xs + "\xE2\x82" + "\nnext\n"
        << QStringList{QString::fromLatin1(xs) + QString::fromUtf8("\xE2\x82"), "next"};
    // The first line's C3 A8 decides for UTF-8; as above, E2 82 end the first chunk and the CR
    // begins the second.
    QTest::newRow("utf-8 without mark: invalid sequence cut by the boundary, then CR")
        << QByteArray("\xC3\xA8\r") + xs + "\xE2\x82" + "\rnext"
        << QStringList{"è", QString::fromLatin1(xs) + QString::fromUtf8("\xE2\x82"), "next"};
}

void TestLogTextReader::chunkBoundaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // From a file, read in chunks, and from memory, split the same way.
    QCOMPARE(linesThroughFile(bytes), lines);
    QCOMPARE(readBytesLines(bytes), lines);
}

void TestLogTextReader::textCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("cutLine");  // 0: no NUL ended the text
    // Bytes after the NUL, the NUL itself not counted: after "bc", NUL, the bytes "de\r\nf\r\n"
    // count 7.
    QTest::addColumn<qint64>("bytesAfter");
    // Whether every unit after the NUL is padding: judged from the rows below, a NUL, space, tab,
    // line end or any other code unit no greater than 0x20.
    QTest::addColumn<bool>("onlyPadding");

    const QByteArray nul(1, '\0');
    const QStringList three{"*DATE_TIME=2023/12/20 10:15:30", "PREP=Torta", "#R 1 025.5 060.0 P=075 H",
                            "#R 1 026.0 060.0 P=075 H", "#S 2 026.5 060.0 P=000 -"};
    const QByteArray dataLine = "#R 1 027.0 060.0 P=075 H\r\n";

    // Without a NUL nothing is cut.
    QTest::newRow("no NUL") << ThreeRecords << three << qint64(0) << qint64(0) << true;
    // Text before the NUL on its line is handed on, nothing after the NUL is, and cutLine counts
    // lines from 1.
    QTest::newRow("NUL mid-line") << QByteArray("a\r\nbc") + nul + "de\r\nf\r\n" << QStringList{"a", "bc"}
                                  << qint64(2) << qint64(7) << false;
    QTest::newRow("NUL at a line start") << QByteArray("a\r\nb\r\n") + nul + "x\r\n" << QStringList{"a", "b"}
                                         << qint64(3) << qint64(3) << false;
    QTest::newRow("NUL after a blank line") << QByteArray("a\r\n\r\n") + nul + "x" << QStringList{"a", ""}
                                            << qint64(3) << qint64(1) << false;
    QTest::newRow("NUL after a lone CR") << QByteArray("a\r") + nul << QStringList{"a"} << qint64(2) << qint64(0)
                                         << true;
    QTest::newRow("NUL first") << nul + "abc" << QStringList() << qint64(1) << qint64(3) << false;
    // No bytes at all after the NUL count as only padding.
    QTest::newRow("NUL alone") << nul << QStringList() << qint64(1) << qint64(0) << true;
    QTest::newRow("NUL as last byte, mid-line") << QByteArray("a\r\nb") + nul << QStringList{"a", "b"} << qint64(2)
                                                << qint64(0) << true;
    QTest::newRow("NUL as last byte, at a line start") << QByteArray("a\r\n") + nul << QStringList{"a"} << qint64(2)
                                                       << qint64(0) << true;

    // What a power loss leaves, and what it does not.
    QTest::newRow("NUL followed by only NULs")
        << ThreeRecords + QByteArray(4096, '\0') << three << qint64(6) << qint64(4095) << true;
    QTest::newRow("NUL followed by CR LF") << ThreeRecords + nul + "\r\n\r\n" << three << qint64(6) << qint64(4)
                                           << true;
    // Spaces, a tab, 0x1F, 0x01 and another NUL are all at most 0x20, so these 8 bytes are still
    // padding.
    QTest::newRow("NUL followed by spaces, tabs and controls")
        << ThreeRecords + nul + "  \t \x1F\x01" + nul + " " << three << qint64(6) << qint64(8) << true;
    // One "!" among 200 NULs makes the bytes after the cut more than padding.
    QTest::newRow("NUL followed by padding and one character")
        << ThreeRecords + QByteArray(100, '\0') + "!" + QByteArray(100, '\0') << three << qint64(6) << qint64(200)
        << false;
    // 0xA0 is above 0x20, so it is not padding.
    QTest::newRow("NUL followed by a no-break space") << ThreeRecords + nul + "\xA0" << three << qint64(6)
                                                      << qint64(1) << false;
    QTest::newRow("NUL followed by 200 more data lines")
        << ThreeRecords + nul + dataLine.repeated(200) << three << qint64(6) << qint64(200 * dataLine.size())
        << false;
    // The 19 bytes after the NUL are "7.0 060.0 P=075 H" and its CR LF.
    QTest::newRow("NUL in the middle of a data line")
        << ThreeRecords + "#R 1 02" + nul + "7.0 060.0 P=075 H\r\n" << three + QStringList{"#R 1 02"} << qint64(6)
        << qint64(19) << false;

    // The line a NUL cuts off is decoded as the end of a file would leave it.
    QTest::newRow("NUL right after a lead byte: windows-1252") << QByteArray("PREP=caff\xC3") + nul + "\xA9"
                                                               << QStringList{"PREP=caffÃ"} << qint64(1)
                                                               << qint64(1) << false;

    // UTF-16: counted in bytes, judged on code units.
    const auto le = [](QStringView text) { return QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text)); };
    const auto be = [](QStringView text) { return QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(text)); };
    // The NUL is one 2-byte unit; space, tab, CR, LF and another NUL unit follow it, 10 bytes in
    // all.
    QTest::newRow("utf-16 le: NUL mid-line, padding after")
        << QByteArray("\xFF\xFE") + le(u"a\r\nbc") + QByteArray(2, '\0') + le(u" \t\r\n") + QByteArray(2, '\0')
        << QStringList{"a", "bc"} << qint64(2) << qint64(10) << true;
    // After the NUL unit, "b\r\n" takes 6 bytes and holds text.
    QTest::newRow("utf-16 le: NUL at a line start, text after")
        << QByteArray("\xFF\xFE") + le(u"a\r\n") + QByteArray(2, '\0') + le(u"b\r\n")
        << QStringList{"a"} << qint64(2) << qint64(6) << false;
    // Each of the bytes 00 01 is at most 0x20, but their code unit is U+0100.
    QTest::newRow("utf-16 le: a code unit above 0x20 of small bytes")
        << QByteArray("\xFF\xFE") + le(u"a") + QByteArray(2, '\0') + le(u"\u0100")
        << QStringList{"a"} << qint64(1) << qint64(2) << false;
    QTest::newRow("utf-16 be: NUL, then spaces") << QByteArray("\xFE\xFF") + be(u"a") + QByteArray(2, '\0') + be(u"  ")
                                                 << QStringList{"a"} << qint64(1) << qint64(4) << true;
    // U+2000 is above 0x20, though its bytes 20 00 are each at most 0x20.
    QTest::newRow("utf-16 be: a code unit above 0x20 of small bytes")
        << QByteArray("\xFE\xFF") + be(u"a") + QByteArray(2, '\0') + be(u"\u2000")
        << QStringList{"a"} << qint64(1) << qint64(2) << false;
    // "A" then "Ā" is 41 00 00 01: two zero bytes, but in two code units.
    QTest::newRow("utf-16 le: zero bytes across two code units are no NUL")
        << QByteArray("\xFF\xFE") + le(u"AĀ\r\nb") << QStringList{"AĀ", "b"} << qint64(0) << qint64(0) << true;

    // Where the chunks the file is read in fall.
    QTest::newRow("NUL in the first chunk, text in the two after")
        << QByteArray("a\r\n") + nul + QByteArray(2 * ReadChunk, 'x') << QStringList{"a"} << qint64(2)
        << qint64(2 * ReadChunk) << false;
    // Of the 2 × ReadChunk + 1 NULs, the first is the cut; the rest count as padding across the
    // later chunks.
    QTest::newRow("NUL in the first chunk, NULs in the two after")
        << QByteArray("a\r\n") + QByteArray(2 * ReadChunk + 1, '\0') << QStringList{"a"} << qint64(2)
        << qint64(2 * ReadChunk) << true;
    // Enough 26-byte data lines to pass the first chunk: 262,144 / 26 + 3 = 10,085 lines, so the
    // NUL falls in the second and last chunk.
    const qsizetype count = ReadChunk / dataLine.size() + 3;
    const QStringList dataLines(count, QString::fromLatin1(dataLine.chopped(2)));
    // "#R" before the NUL is handed on as line count + 1, and the CR LF and NUL after it are 3
    // bytes of padding.
    QTest::newRow("NUL in the last chunk") << dataLine.repeated(count) + "#R" + nul + "\r\n" + nul
                                           << dataLines + QStringList{"#R"} << qint64(count + 1) << qint64(3)
                                           << true;
    const QByteArray firstChunk = QByteArray(ReadChunk - 2, 'x') + "\r\n";
    QTest::newRow("NUL first in the second chunk") << firstChunk + nul + "y" << QStringList{QString(ReadChunk - 2, 'x')}
                                                    << qint64(2) << qint64(1) << false;
    // The NUL is the last byte of the first chunk; the two spaces in the next chunk are padding.
    QTest::newRow("NUL last in the first chunk")
        << QByteArray(ReadChunk - 1, 'x') + nul + "  " << QStringList{QString(ReadChunk - 1, 'x')} << qint64(1)
        << qint64(2) << true;
}

void TestLogTextReader::textCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(qint64, cutLine);
    QFETCH(qint64, bytesAfter);
    QFETCH(bool, onlyPadding);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(path, bytes));

    QStringList fromFile;
    const LogSource file = LogTextReader::readFile(path, collectInto(fromFile));
    QStringList fromBytes;
    const LogSource memory = LogTextReader::readBytes(bytes, collectInto(fromBytes));
    // The same checks apply to the file read and to the memory read; size counts every byte, those
    // after the NUL too.
    for (const auto &[read, source] : {std::pair{fromFile, file}, std::pair{fromBytes, memory}}) {
        QCOMPARE(read, lines);
        QCOMPARE(source.size, qint64(bytes.size()));
        QCOMPARE(source.cut.has_value(), cutLine != 0);
        if (!source.cut)
            continue;
        QCOMPARE(source.cut->line, cutLine);
        QCOMPARE(source.cut->bytesAfter, bytesAfter);
        QCOMPARE(source.cut->onlyPadding, onlyPadding);
    }
}

void TestLogTextReader::digest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QString text = QStringLiteral("PREP=Crème\r\n#R 1 025.5 060.0\r\n");
    const QStringList textLines{"PREP=Crème", "#R 1 025.5 060.0"};
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // The digest covers every byte of the file, the mark included.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << textLines;
    QTest::newRow("utf-16 le with mark")
        << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(text)) << textLines;
    QTest::newRow("utf-16 be with mark")
        << QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(text)) << textLines;
    // The digest still covers what follows the NUL, though no line after the NUL is handed on.
    QTest::newRow("NUL in the middle") << QByteArray("a\r\nb", 4) + QByteArray(1, '\0') + "c\r\nd\r\n"
                                       << QStringList{"a", "b"};
    // The rest is read for the digest alone.
    QTest::newRow("NUL in the first of three chunks")
        << QByteArray("a\r\n") + QByteArray(1, '\0') + QByteArray(2 * ReadChunk, 'x') + "\r\nb\r\n"
        << QStringList{"a"};

    const QByteArray dataLine = "#R 1 025.5 060.0 P=075 H\r\n";
    // 2 × 262,144 / 26 + 3 = 20,167 lines, a little over two chunks.
    const qsizetype count = 2 * ReadChunk / dataLine.size() + 3;
    QTest::newRow("more than two chunks")
        << dataLine.repeated(count) << QStringList(count, QString::fromLatin1(dataLine.chopped(2)));
}

void TestLogTextReader::digest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(path, bytes));

    // Sha256 gives the digest of every byte, and None leaves sha256 empty; either way the lines
    // and the size must match.
    for (const SourceDigest digest : {SourceDigest::Sha256, SourceDigest::None}) {
        const QByteArray expected = digest == SourceDigest::Sha256 ? sha256(bytes) : QByteArray();
        QStringList fromFile;
        const LogSource file = LogTextReader::readFile(path, collectInto(fromFile), digest);
        QCOMPARE(fromFile, lines);
        QCOMPARE(file.sha256, expected);
        QCOMPARE(file.size, qint64(bytes.size()));

        QStringList fromBytes;
        const LogSource memory = LogTextReader::readBytes(bytes, collectInto(fromBytes), digest);
        QCOMPARE(fromBytes, lines);
        QCOMPARE(memory.sha256, expected);
        QCOMPARE(memory.size, qint64(bytes.size()));
        // A memory read has no path and no modification time.
        QCOMPARE(memory.path, QString());
        QVERIFY(!memory.modified.isValid());
    }
}

// One set of buffers read through logs of other lengths and encodings must
// give each exactly what a read of its own gives: nothing left over from the
// log before (a longer line, a wider encoding, a NUL) may show in the next.
void TestLogTextReader::buffersServeLogAfterLog()
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // Neighbouring logs differ on purpose: a line longer than a chunk, short ASCII, UTF-16,
    // Windows-1252, a cut-off UTF-8 sequence, a NUL with data after it, a last line without a line
    // end, and an empty log.
    const QList<QByteArray> logs{
        QByteArray(ReadChunk + 100, 'y') + "\r\nPREP=long\r\n",
        QByteArray("PREP=a\r\n"),
        QByteArray("\xFF\xFE") + QByteArray(utf16(QStringLiteral("PREP=Crème\r\n#R 1\r\n"))),
        QByteArray("PREP=caff\xE9\r\n"),
        QByteArray("PREP=Cr\xC3\xA8me\r\nx\xE2\x82"),
        QByteArray("PREP=b\r\n") + QByteArray(1, '\0') + "data after",
        QByteArray("PREP=c"),
        QByteArray(),
    };
    QTemporaryDir dir;
    QStringList paths;
    for (qsizetype i = 0; i < logs.size(); ++i) {
        paths << dir.filePath(QStringLiteral("%1.log").arg(i));
        QVERIFY(writeFile(paths.last(), logs[i]));
    }
    ReadBuffers buffers;
    // Reading forwards and then backwards lets each log follow a different neighbour in each pass.
    for (const bool backwards : {false, true}) {
        for (qsizetype n = 0; n < paths.size(); ++n) {
            const QString &path = paths[backwards ? paths.size() - 1 - n : n];
            QStringList own;
            // The same log read without shared buffers sets the expectation.
            const LogSource alone = LogTextReader::readFile(path, collectInto(own), SourceDigest::Sha256);
            QStringList shared;
            const LogSource reused =
                LogTextReader::readFile(path, collectInto(shared), SourceDigest::Sha256, {}, &buffers);
            QCOMPARE(shared, own);
            QCOMPARE(reused.sha256, alone.sha256);
            QCOMPARE(reused.cut.has_value(), alone.cut.has_value());
            if (reused.cut) {
                QCOMPARE(reused.cut->line, alone.cut->line);
                QCOMPARE(reused.cut->bytesAfter, alone.cut->bytesAfter);
                QCOMPARE(reused.cut->onlyPadding, alone.cut->onlyPadding);
            }
        }
    }
}

void TestLogTextReader::fileFacts()
{
    QTemporaryDir dir;
    // sub exists so that the path can go into it and back out with "..".
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(path, ThreeRecords));
    // A UTC time with milliseconds is set as the modification time; it must come back exactly, and
    // in UTC.
    const QDateTime modified(QDate(2023, 12, 20), QTime(13, 15, 30, 250), Qt::UTC);
    {
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadWrite));
        QVERIFY(log.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Named relative to the current folder and through a detour.
    const QString roundabout =
        QDir::current().relativeFilePath(dir.path()) + QStringLiteral("/sub/../20231220.log");
    int lineCount = 0;
    const LogSource source = LogTextReader::readFile(roundabout, [&lineCount](QStringView) { ++lineCount; });
    // ThreeRecords holds five lines.
    QCOMPARE(lineCount, 5);
    // The path is reported absolute and cleaned, whatever form it was given in.
    QCOMPARE(source.path, QFileInfo(path).absoluteFilePath());
    QVERIFY2(QDir::isAbsolutePath(source.path) && QDir::cleanPath(source.path) == source.path,
             qPrintable(source.path));
    QCOMPARE(source.size, qint64(ThreeRecords.size()));
    QCOMPARE(source.modified, modified);
    QCOMPARE(source.modified.timeSpec(), Qt::UTC);
    // No digest was asked for, so sha256 stays empty.
    QVERIFY(source.sha256.isEmpty());
}

void TestLogTextReader::readLogTellsSource()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QByteArray log = ThreeRecords;
    // "#S x" turns the last data line into one the parser cannot use, leaving two records and one
    // unused line.
    log.replace("#S 2", "#S x");
    QVERIFY(writeFile(path, log));

    const LoadedLog read = readLog(path, SourceDigest::Sha256);
    QCOMPARE(read.table->recordCount(), 2);
    QCOMPARE(read.source.path, QFileInfo(path).absoluteFilePath());
    QCOMPARE(read.source.size, qint64(log.size()));
    QCOMPARE(read.source.sha256, sha256(log));
    QCOMPARE(read.unused.total(), qint64(1));
    // The unused line is reported as data not read, under its 1-based number 5.
    QCOMPARE(read.unused[UnusedLines::Kind::DataNotRead].first.constFirst().number, qint64(5));

    // The window's read asks for no digest.
    const LoadedLog window = readLog(path);
    QCOMPARE(window.source.size, qint64(log.size()));
    QVERIFY(window.source.sha256.isEmpty());

    // readLogBytes gives the same records and digest without a path.
    const LoadedLog inMemory = readLogBytes(log, SourceDigest::Sha256);
    QCOMPARE(inMemory.source.sha256, sha256(log));
    QCOMPARE(inMemory.source.path, QString());
    QCOMPARE(inMemory.unused[UnusedLines::Kind::DataNotRead].first.constFirst().number, qint64(5));

    // A read that fails gives nothing but its error.
    QVERIFY_THROWS_EXCEPTION(LogReadError, readLog(dir.filePath(QStringLiteral("missing.log")), SourceDigest::Sha256));
}

void TestLogTextReader::unreadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.log"));
#ifdef Q_OS_WIN
    // The reason is the system's own text: on Windows the message for ERROR_FILE_NOT_FOUND,
    // elsewhere the usual text for a missing file.
    const QString reason = qt_error_string(ERROR_FILE_NOT_FOUND);
#else
    const QString reason = QStringLiteral("No such file or directory");
#endif
    // The path in the message uses native separators, such as backslashes on Windows.
    const QString text = QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
    QStringList lines;
    try {
        LogTextReader::readFile(path, collectInto(lines));
        QFAIL("a missing file must raise an error");
    } catch (const CannotOpenFileError &error) {
        QCOMPARE(error.text(), text);
    }
    // No line was handed on before the error.
    QCOMPARE(lines, QStringList());

    // A parser reading it keeps its table open and empty.
    LogTable table;
    table.open();
    LogFileParser parser(table);
    try {
        parser.parseFile(path);
        QFAIL("a missing file must raise an error");
    } catch (const AppError &error) {
        QCOMPARE(error.text(), text);
    }
    // The failed parse leaves the table open and empty, not closed.
    QCOMPARE(table.recordCount(), 0);
    QVERIFY(table.isOpen());
}

void TestLogTextReader::folderIsNotALog()
{
    QTemporaryDir dir;
    // A folder raises CannotOpenFileError like any other path that names no log.
    QVERIFY_THROWS_EXCEPTION(CannotOpenFileError, readFileLines(dir.path()));
}

void TestLogTextReader::fifoDoesNotHang()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("pipe.log")));
    // 0600 gives read and write to the owner only; where the folder cannot hold a FIFO, the test
    // is skipped.
    if (::mkfifo(path.constData(), 0600) != 0)
        QSKIP("cannot make a FIFO here");
    try {
        readFileLines(QFile::decodeName(path));
        QFAIL("a pipe is not a log file");
    } catch (const CannotOpenFileError &error) {
        // The reader refuses a file that is not regular rather than waiting on the pipe, and gives
        // that as the end of its message.
        QVERIFY2(error.text().endsWith(QLatin1String("Not a regular file")), qPrintable(error.text()));
    }
#else
    QSKIP("FIFOs are a Unix matter");
#endif
}

void TestLogTextReader::changedWhileRead_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<Change>("change");
    QTest::addColumn<LogTextReader::ReadStep>("step");
    // step is when the change is made: Opened comes once the file is open and before its first
    // byte is read, Read after its last byte. changed says whether the read must fail.
    QTest::addColumn<bool>("changed");

    using Step = LogTextReader::ReadStep;
    // A machine that preallocates its log fills the rest with NULs.
    const QByteArray padded = ThreeRecords + QByteArray(64, '\0');

    QTest::newRow("untouched") << ThreeRecords << Change::Nothing << Step::Read << false;
    // Growth alone counts as no change: the appended lines are not read, and the read succeeds.
    QTest::newRow("appended before the first byte is read")
        << ThreeRecords << Change::Append << Step::Opened << false;
    QTest::newRow("appended after the last byte is read") << ThreeRecords << Change::Append << Step::Read << false;
    // Shrinking counts as a change whether it is made before or after the read.
    QTest::newRow("truncated before the first byte is read")
        << ThreeRecords << Change::Shrink << Step::Opened << true;
    QTest::newRow("truncated after the last byte is read") << ThreeRecords << Change::Shrink << Step::Read << true;
    // Truncation is noticed even when a NUL ended the text before the end of the file.
    QTest::newRow("truncated after a NUL ended the text") << padded << Change::Shrink << Step::Read << true;
    QTest::newRow("renamed over by a file of the same size")
        << ThreeRecords << Change::RenameOver << Step::Read << true;
    QTest::newRow("deleted and written again, same size")
        << ThreeRecords << Change::Recreate << Step::Read << true;
    QTest::newRow("deleted") << ThreeRecords << Change::Delete << Step::Read << true;
}

void TestLogTextReader::changedWhileRead()
{
    QFETCH(QByteArray, log);
    QFETCH(Change, change);
    QFETCH(LogTextReader::ReadStep, step);
    QFETCH(bool, changed);
#ifdef Q_OS_WIN
    if (change != Change::Nothing)
        QSKIP("Windows keeps writers out of a log while it is read; nothing can change it");
#endif

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(path, log));

    int calls = 0;
    // The hook applies the change only at the chosen step; calls counts how often that step came.
    const auto onStep = [&](LogTextReader::ReadStep at) {
        if (at != step)
            return;
        ++calls;
        QVERIFY2(apply(change, path), "the change to the log could not be made");
    };

    QStringList lines;
    try {
        LogTextReader::readFile(path, collectInto(lines), SourceDigest::None, onStep);
        // Reaching this point means the read succeeded, which only an unchanged or appended-to log
        // may do.
        QVERIFY2(!changed, "the change went unnoticed");
        // What the machine appended during the read is left for the next one.
        QCOMPARE(lines, QString::fromLatin1(log).split(QStringLiteral("\r\n")).first(5));
    } catch (const AppError &error) {
        QVERIFY2(changed, qPrintable(error.text()));
        QCOMPARE(error.text(), QStringLiteral("The log \"%1\" changed while it was read.")
                                   .arg(QDir::toNativeSeparators(path)));
    }
    // Whether the read failed or not, the chosen step came exactly once.
    QCOMPARE(calls, 1);
}

void TestLogTextReader::parserKeepsWhatWasReadBeforeAChange()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(path, ThreeRecords));

    // Deleted once opened: a change the reader finds when it ends, after the
    // parser was handed every line.
    bool deleted = false;
    LogTable table;
    table.open();
    LogFileParser parser(table);
    try {
        // Each line goes straight to the parser, so the parser holds every line by the time the
        // reader finds the change at the end.
        LogTextReader::readFile(
            path, [&parser](QStringView line) { parser.parseLine(line); }, SourceDigest::None,
            [&](LogTextReader::ReadStep step) {
                // On Unix a removed file stays readable through the handle that is already open.
                if (step == LogTextReader::ReadStep::Opened)
                    deleted = QFile::remove(path);
            });
        QFAIL("the change went unnoticed");
    } catch (const AppError &error) {
        QCOMPARE(error.text(), QStringLiteral("The log \"%1\" changed while it was read.")
                                   .arg(QDir::toNativeSeparators(path)));
    }
    QVERIFY(deleted);
    // Unlike a file that cannot be read, a changed one leaves what was read
    // for the caller to drop or show.
    QCOMPARE(table.recordCount(), 3);
    // The preparation name from the PREP= line survived as well.
    QCOMPARE(parser.preparationName(), QStringLiteral("Torta"));
#else
    QSKIP("Windows keeps writers out of a log while it is read; nothing can change it");
#endif
}

QTEST_GUILESS_MAIN(TestLogTextReader)
#include "tst_logtextreader.moc"

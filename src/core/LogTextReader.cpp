#include "core/LogTextReader.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Small enough to stay in the cache while it is split into lines.
constexpr qsizetype ChunkSize = 256 << 10;

// Turns a stream of byte chunks into lines. The encoding is chosen from the
// first bytes, so nothing is decoded until three bytes (or the end) are in.
class LineSplitter
{
public:
    explicit LineSplitter(const LogTextReader::LineHandler &onLine) : m_onLine(onLine) {}

    // Returns false once the text has ended at a NUL: the rest is not read.
    bool feed(QByteArrayView bytes)
    {
        if (m_ended)
            return false;
        if (!m_decoder.isValid()) {
            m_head.append(bytes.data(), bytes.size());
            if (m_head.size() < 3)
                return true;
            startDecoding();
            return !m_ended;
        }
        decode(bytes);
        return !m_ended;
    }

    void finish()
    {
        if (m_ended)
            return;
        if (!m_decoder.isValid())
            startDecoding();
        if (!m_ended && !m_pending.isEmpty()) {
            m_onLine(m_pending);
            m_pending.clear();
        }
        m_ended = true;
    }

private:
    void startDecoding()
    {
        QStringConverter::Encoding encoding = QStringConverter::System;
        qsizetype bomLength = 0;
        const auto byteAt = [this](qsizetype i) { return i < m_head.size() ? uchar(m_head[i]) : 0u; };
        if (m_head.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
            encoding = QStringConverter::Utf8;
            bomLength = 3;
        } else if (m_head.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
            encoding = QStringConverter::Utf16LE;
            bomLength = 2;
        } else if (m_head.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
            encoding = QStringConverter::Utf16BE;
            bomLength = 2;
        }
        // The mark has been taken off already; a second one is text.
        m_decoder = QStringDecoder(encoding, QStringConverter::Flag::ConvertInitialBom);
        const QByteArray head = std::exchange(m_head, QByteArray());
        decode(QByteArrayView(head).sliced(bomLength));
    }

    // Decodes into one buffer kept from chunk to chunk, rather than into a
    // new string each time.
    void decode(QByteArrayView bytes)
    {
        const qsizetype space = m_decoder.requiredSpace(bytes.size());
        if (m_text.size() < space)
            m_text.resize(space);
        const QChar *const end = m_decoder.appendToBuffer(m_text.data(), bytes);
        consume(QStringView(m_text.constData(), end - m_text.constData()));
    }

    void consume(QStringView text)
    {
        const char16_t *const data = text.utf16();
        const qsizetype size = text.size();
        qsizetype start = 0;
        // The LF of a CR LF whose CR ended the text before.
        if (m_afterCr && size > 0) {
            m_afterCr = false;
            if (data[0] == u'\n')
                start = 1;
        }
        for (qsizetype i = start; i < size; ++i) {
            const char16_t c = data[i];
            if (c > u'\r')
                continue;
            if (c == u'\r' || c == u'\n') {
                emitLine(QStringView(data + start, i - start));
                if (c == u'\r') {
                    if (i + 1 == size)
                        m_afterCr = true;
                    else if (data[i + 1] == u'\n')
                        ++i;
                }
                start = i + 1;
            } else if (c == u'\0') {
                // As at the end of the file: the line broken off counts,
                // nothing after the last line end does.
                if (i > start || !m_pending.isEmpty())
                    emitLine(QStringView(data + start, i - start));
                m_ended = true;
                return;
            }
        }
        m_pending.append(QStringView(data + start, size - start));
    }

    void emitLine(QStringView tail)
    {
        if (m_pending.isEmpty()) {
            m_onLine(tail);
        } else {
            m_pending.append(tail);
            m_onLine(m_pending);
            m_pending.clear();
        }
    }

    const LogTextReader::LineHandler &m_onLine;
    QStringDecoder m_decoder;
    QByteArray m_head;
    QString m_text;
    QString m_pending;
    bool m_afterCr = false;
    bool m_ended = false;
};

QString fullPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString notRegularFileText()
{
    return QCoreApplication::translate("LogTextReader", "Not a regular file");
}

} // namespace

QString LogTextReader::cannotOpenText(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("LogTextReader", "Cannot open file \"%1\". %2")
        .arg(QDir::toNativeSeparators(fullPath(path)), reason);
}

QString LogTextReader::changedText(const QString &path)
{
    return QCoreApplication::translate("LogTextReader", "The log \"%1\" changed while it was read.")
        .arg(QDir::toNativeSeparators(fullPath(path)));
}

LogSource LogTextReader::readBytes(QByteArrayView bytes, const LineHandler &onLine, SourceDigest digest)
{
    LogSource source;
    source.size = bytes.size();
    if (digest == SourceDigest::Sha256)
        source.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);

    LineSplitter splitter(onLine);
    for (qsizetype at = 0; at < bytes.size(); at += ChunkSize) {
        if (!splitter.feed(bytes.sliced(at, std::min(ChunkSize, bytes.size() - at))))
            return source;
    }
    splitter.finish();
    return source;
}

namespace {

// Feeds what read(buffer, size) returns, chunk by chunk, to the splitter and
// to the digest, if one is asked for. read gives the byte count, 0 at the
// end, or throws. Once a NUL has ended the text, the rest is read only for
// the digest, which stands for the whole file.
template <typename Read>
QByteArray splitChunks(const LogTextReader::LineHandler &onLine, SourceDigest digest, Read read)
{
    std::optional<QCryptographicHash> hash;
    if (digest == SourceDigest::Sha256)
        hash.emplace(QCryptographicHash::Sha256);
    LineSplitter splitter(onLine);
    bool splitting = true;
    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = read(buffer.data(), buffer.size());
        if (count == 0)
            break;
        const QByteArrayView bytes(buffer.constData(), count);
        if (hash)
            hash->addData(bytes);
        if (splitting)
            splitting = splitter.feed(bytes);
        if (!splitting && !hash)
            return QByteArray();
    }
    splitter.finish();
    return hash ? hash->result() : QByteArray();
}

QString cleanFullPath(const QString &path)
{
    return QDir::cleanPath(fullPath(path));
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

// Closes the descriptor however the read ends.
struct FileDescriptor
{
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

LogSource LogTextReader::readFile(const QString &path, const LineHandler &onLine, SourceDigest digest,
                                  const StepHandler &onStep)
{
    const auto fail = [&path](int error) {
        throw CannotOpenFileError(cannotOpenText(path, qt_error_string(error)));
    };
    const auto changed = [&path] { throw AppError(changedText(path)); };
    const QByteArray localPath = QFile::encodeName(path);

    // O_NONBLOCK so that a pipe without a writer cannot hang the window
    // before the type check below rejects it.
    FileDescriptor file;
    file.fd = ::open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0)
        fail(errno);

    struct stat opened {};
    if (::fstat(file.fd, &opened) != 0)
        fail(errno);
    if (S_ISDIR(opened.st_mode))
        fail(EISDIR);
    if (!S_ISREG(opened.st_mode))
        throw CannotOpenFileError(cannotOpenText(path, notRegularFileText()));

    LogSource source;
    source.path = cleanFullPath(path);
    source.size = opened.st_size;
    source.modified = QDateTime::fromMSecsSinceEpoch(
        qint64(opened.st_mtim.tv_sec) * 1000 + opened.st_mtim.tv_nsec / 1'000'000, Qt::UTC);

    if (onStep)
        onStep(ReadStep::Opened);

    qint64 left = opened.st_size;
    source.sha256 = splitChunks(onLine, digest, [&](char *buffer, qsizetype size) -> qint64 {
        if (left == 0)
            return 0;
        for (;;) {
            const ssize_t count = ::read(file.fd, buffer, size_t(std::min<qint64>(size, left)));
            if (count > 0) {
                left -= count;
                return count;
            }
            // The end came before the size the file had when it was opened.
            if (count == 0)
                changed();
            if (errno != EINTR)
                fail(errno);
        }
    });

    if (onStep)
        onStep(ReadStep::Read);

    // A truncation after the last byte was read is caught by the size; a
    // file put in the log's place, by the path naming another inode (the one
    // read is still open, so its number cannot have been given to the new
    // file). A path that names nothing any more counts as changed too.
    struct stat now {};
    if (::fstat(file.fd, &now) != 0)
        fail(errno);
    struct stat atPath {};
    if (now.st_size < opened.st_size || ::stat(localPath.constData(), &atPath) != 0
        || atPath.st_dev != opened.st_dev || atPath.st_ino != opened.st_ino)
        changed();
    return source;
}

#elif defined(Q_OS_WIN)

LogSource LogTextReader::readFile(const QString &path, const LineHandler &onLine, SourceDigest digest,
                                  const StepHandler &onStep)
{
    const auto fail = [&path](DWORD error) {
        throw CannotOpenFileError(cannotOpenText(path, QString::fromStdWString(win32::systemErrorText(error))));
    };

    win32::SharedReadFile file(QDir::toNativeSeparators(path).toStdWString());
    if (!file.isOpen())
        fail(file.error());
    if (!file.isDiskFile())
        throw CannotOpenFileError(cannotOpenText(path, notRegularFileText()));
    const std::optional<win32::SharedReadFile::Information> information = file.information();
    if (!information)
        fail(file.error());

    LogSource source;
    source.path = cleanFullPath(path);
    source.size = information->size;
    source.modified = QDateTime::fromMSecsSinceEpoch(information->lastWriteMs, Qt::UTC);

    // No writer can open the file while it is open here, and it cannot be
    // deleted or renamed over either: the end is the size it had, and the
    // file is the one the path names.
    if (onStep)
        onStep(ReadStep::Opened);
    source.sha256 = splitChunks(onLine, digest, [&](char *buffer, qsizetype size) -> qint64 {
        const long long count = file.read(buffer, DWORD(size));
        if (count < 0)
            fail(file.error());
        return count;
    });
    if (onStep)
        onStep(ReadStep::Read);
    return source;
}

#else
#error "No way to read a log on this system"
#endif

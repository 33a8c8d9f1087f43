#include "core/LogTextReader.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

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
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = data[i];
            if (c > u'\r')
                continue;
            if (c == u'\r' || c == u'\n' || c == u'\0') {
                emitLine(QStringView(data + start, i - start));
                start = i + 1;
                if (c == u'\0') {
                    m_ended = true;
                    return;
                }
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

std::function<void(LogTextReader::ReadStep)> LogTextReader::s_testHook;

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

void LogTextReader::readBytes(QByteArrayView bytes, const LineHandler &onLine)
{
    LineSplitter splitter(onLine);
    for (qsizetype at = 0; at < bytes.size(); at += ChunkSize) {
        if (!splitter.feed(bytes.sliced(at, std::min(ChunkSize, bytes.size() - at))))
            return;
    }
    splitter.finish();
}

namespace {

// Feeds what read(buffer, size) returns, chunk by chunk, to the splitter. read
// gives the byte count, 0 at the end, or throws.
template <typename Read>
void splitChunks(const LogTextReader::LineHandler &onLine, Read read)
{
    LineSplitter splitter(onLine);
    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = read(buffer.data(), buffer.size());
        if (count == 0)
            break;
        if (!splitter.feed(QByteArrayView(buffer.constData(), count)))
            return;
    }
    splitter.finish();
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

void LogTextReader::readFile(const QString &path, const LineHandler &onLine)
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

    if (s_testHook)
        s_testHook(ReadStep::Opened);

    qint64 left = opened.st_size;
    splitChunks(onLine, [&](char *buffer, qsizetype size) -> qint64 {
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

    if (s_testHook)
        s_testHook(ReadStep::Read);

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
}

#elif defined(Q_OS_WIN)

void LogTextReader::readFile(const QString &path, const LineHandler &onLine)
{
    const auto fail = [&path](DWORD error) {
        throw CannotOpenFileError(cannotOpenText(path, QString::fromStdWString(win32::systemErrorText(error))));
    };

    win32::SharedReadFile file(QDir::toNativeSeparators(path).toStdWString());
    if (!file.isOpen())
        fail(file.error());
    if (!file.isDiskFile())
        throw CannotOpenFileError(cannotOpenText(path, notRegularFileText()));

    // No writer can open the file while it is open here, and it cannot be
    // deleted or renamed over either: the end is the size it had, and the
    // file is the one the path names.
    if (s_testHook)
        s_testHook(ReadStep::Opened);
    splitChunks(onLine, [&](char *buffer, qsizetype size) -> qint64 {
        const long long count = file.read(buffer, DWORD(size));
        if (count < 0)
            fail(file.error());
        return count;
    });
    if (s_testHook)
        s_testHook(ReadStep::Read);
}

#else
#error "No way to read a log on this system"
#endif

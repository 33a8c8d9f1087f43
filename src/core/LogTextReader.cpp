#include "core/LogTextReader.h"

#include "core/AppError.h"
#include "core/LineSplitter.h"
#include "core/Sha256.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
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
        source.sha256 = Sha256::hash(bytes);

    QString text;
    LineSplitter splitter(onLine, text);
    for (qsizetype at = 0; at < bytes.size(); at += LineSplitter::ChunkSize)
        splitter.feed(bytes.sliced(at, std::min(LineSplitter::ChunkSize, bytes.size() - at)));
    source.cut = splitter.finish();
    return source;
}

namespace {

// Feeds what read(buffer, size) returns, chunk by chunk, to the splitter and
// to the digest, if one is asked for, and sets the source's digest and cut.
// read gives the byte count, 0 at the end, or throws. After a NUL has ended
// the text the rest is read still, to tell what it holds and for the digest,
// which stands for the whole file.
template <typename Read>
void splitChunks(LogSource &source, const LogTextReader::LineHandler &onLine, SourceDigest digest,
                 ReadBuffers *given, Read read)
{
    std::optional<Sha256> hash;
    if (digest == SourceDigest::Sha256)
        hash.emplace();
    std::optional<ReadBuffers> own;
    ReadBuffers &buffers = given ? *given : own.emplace();
    LineSplitter splitter(onLine, buffers.text);
    buffers.bytes.resize(LineSplitter::ChunkSize);
    for (;;) {
        const qint64 count = read(buffers.bytes.data(), buffers.bytes.size());
        if (count == 0)
            break;
        const QByteArrayView bytes(buffers.bytes.constData(), count);
        if (hash)
            hash->addData(bytes);
        splitter.feed(bytes);
    }
    source.cut = splitter.finish();
    if (hash)
        source.sha256 = hash->result();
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
                                  const StepHandler &onStep, ReadBuffers *buffers)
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
    splitChunks(source, onLine, digest, buffers, [&](char *buffer, qsizetype size) -> qint64 {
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
                                  const StepHandler &onStep, ReadBuffers *buffers)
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
    splitChunks(source, onLine, digest, buffers, [&](char *buffer, qsizetype size) -> qint64 {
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

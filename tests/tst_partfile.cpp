// A file written beside its final name: the name only for a whole file,
// never over another, and nothing left by a failure, a write that finds the
// disk full, or an interrupt, which says so in the user's language.
#include "FullDisk.h"
#include "TestSupport.h"

#include "core/AppError.h"
#include "core/PartFile.h"
#include "core/PartFileCleanup.h"
#include "core/WrittenFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>
#include <thread>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The system's text for an error, as the platform under test numbers it.
#ifdef Q_OS_WIN
#define SYSTEM_REASON(unixError, windowsError) qt_error_string(windowsError)
#else
#define SYSTEM_REASON(unixError, windowsError) qt_error_string(unixError)
#endif

namespace {

// Every entry of folder, hidden ones too, by name.
QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

// Bytes that no two runs of a bug would give alike: every position its own.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Writes bytes in pieces of at most piece bytes; false when a write fails.
bool writeInPieces(QIODevice &device, const QByteArray &bytes, qsizetype piece)
{
    for (qsizetype done = 0; done < bytes.size(); done += piece) {
        const QByteArrayView part = QByteArrayView(bytes).sliced(done, std::min(piece, bytes.size() - done));
        if (device.write(part.data(), part.size()) != part.size())
            return false;
    }
    return true;
}

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &error) {
        return error.text();
    }
    return QStringLiteral("no error");
}

} // namespace

class TestPartFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nameOnlyWhenWhole_data();
    void nameOnlyWhenWhole();
    void uncommittedPartGoes_data();
    void uncommittedPartGoes();
    void existingNameIsKept_data();
    void existingNameIsKept();
    void replacingKeepsTheOldFileWhole_data();
    void replacingKeepsTheOldFileWhole();
    void writeFailureGivesTheReason_data();
    void writeFailureGivesTheReason();
    void creationFailureLeavesNothing_data();
    void creationFailureLeavesNothing();
    void commitFailureGivesTheReason();
    void interruptRemovesPartFiles_data();
    void interruptRemovesPartFiles();
    void interruptWhilePartFilesAreMade();
};

void TestPartFile::initTestCase()
{
    // The interrupt's line is made in the language installed, as the
    // program installs it.
    installProgramTranslation();
}

void TestPartFile::nameOnlyWhenWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("piece");  // the size of each write
    QTest::newRow("nothing") << 0 << 1;
    QTest::newRow("a few bytes") << 5 << 5;
    // Past the buffer in tiny pieces, as the PDF writer writes.
    QTest::newRow("many tiny pieces") << 1500 * 1000 << 7;
    // A piece larger than the buffer goes straight through, after what the
    // buffer holds.
    QTest::newRow("pieces larger than the buffer") << 3 * 1000 * 1000 << 1100 * 1000;
}

void TestPartFile::nameOnlyWhenWhole()
{
    QFETCH(int, size);
    QFETCH(int, piece);
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("record.pdf"));
    const QByteArray bytes = pattern(size);
    PartFile part(finalPath);
    QVERIFY(writeInPieces(part.device(), bytes, piece));

    // Beside its final name, in the same folder, and plainly not a record.
    const QStringList before = entriesIn(dir.path());
    QCOMPARE(before.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\.record\\.pdf\\.\\w+\\.part$")).match(before[0]).hasMatch(),
             qPrintable(before[0]));
    QCOMPARE(QFileInfo(part.partPath()).absoluteFilePath(), QFileInfo(dir.filePath(before[0])).absoluteFilePath());
#ifndef Q_OS_WIN
    QVERIFY(QFileInfo(part.partPath()).isHidden());
#endif
    QVERIFY(!QFileInfo::exists(finalPath));

    QVERIFY(part.commitAs(finalPath));
    QCOMPARE(entriesIn(dir.path()), QStringList{"record.pdf"});
    QCOMPARE(readAll(finalPath), bytes);
    QCOMPARE(part.writeError(), QString());
}

void TestPartFile::uncommittedPartGoes_data()
{
    QTest::addColumn<QString>("stage");  // how far it got
    QTest::newRow("nothing written") << "created";
    QTest::newRow("written, still in the buffer") << "written";
    QTest::newRow("written out and closed") << "finished";
    QTest::newRow("its name taken") << "name taken";
}

void TestPartFile::uncommittedPartGoes()
{
    QFETCH(QString, stage);
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("~12.html"));
    if (stage == QLatin1String("name taken"))
        QVERIFY(writeFile(finalPath, "someone else's"));
    {
        PartFile part(finalPath);
        if (stage != QLatin1String("created"))
            QVERIFY(writeInPieces(part.device(), pattern(100000), 1000));
        if (stage == QLatin1String("finished"))
            part.finish();
        if (stage == QLatin1String("name taken"))
            QVERIFY(!part.commitAs(finalPath));
        QVERIFY(QFileInfo::exists(part.partPath()));
    }
    QCOMPARE(entriesIn(dir.path()), stage == QLatin1String("name taken") ? QStringList{"~12.html"} : QStringList());
}

void TestPartFile::existingNameIsKept_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("a file") << "file";
    QTest::newRow("an empty file") << "empty file";
    QTest::newRow("a folder") << "folder";
#ifndef Q_OS_WIN
    // A link to nothing is no file, but it is a name.
    QTest::newRow("a broken link") << "broken link";
#endif
}

void TestPartFile::existingNameIsKept()
{
    QFETCH(QString, existing);
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("run.pdf"));
    if (existing == QLatin1String("file"))
        QVERIFY(writeFile(finalPath, "the record that was there"));
    if (existing == QLatin1String("empty file"))
        QVERIFY(writeFile(finalPath, QByteArray()));
    if (existing == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("run.pdf")));
    if (existing == QLatin1String("broken link"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), finalPath));
    const QStringList before = entriesIn(dir.path());
    const QByteArray kept = QFileInfo(finalPath).isFile() ? readAll(finalPath) : QByteArray();

    PartFile part(finalPath);
    QVERIFY(writeInPieces(part.device(), "new bytes", 9));
    QVERIFY(!part.commitAs(finalPath));
    QCOMPARE(QFileInfo(finalPath).isFile() ? readAll(finalPath) : QByteArray(), kept);
    QCOMPARE(QFileInfo(finalPath).isDir(), existing == QLatin1String("folder"));
    QCOMPARE(QFileInfo(finalPath).isSymLink(), existing == QLatin1String("broken link"));
    QVERIFY(QFileInfo::exists(part.partPath()));

    // The caller may try another name.
    const QString other = dir.filePath(QStringLiteral("run (2).pdf"));
    QVERIFY(part.commitAs(other));
    QCOMPARE(readAll(other), QByteArray("new bytes"));
    QStringList after = before;
    after << QStringLiteral("run (2).pdf");
    after.sort();
    QStringList now = entriesIn(dir.path());
    now.sort();
    QCOMPARE(now, after);
}

void TestPartFile::replacingKeepsTheOldFileWhole_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("over an old file") << true;
    QTest::newRow("where no file is") << false;
}

void TestPartFile::replacingKeepsTheOldFileWhole()
{
    QFETCH(bool, oldFile);
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("saved.html"));
    const QByteArray old = pattern(300000);
    if (oldFile)
        QVERIFY(writeFile(finalPath, old));
    const QByteArray bytes = "new page";
    {
        PartFile part(finalPath);
        QVERIFY(writeInPieces(part.device(), bytes, 3));
        part.finish();
        // Until the new file is whole and named, the old one is as it was.
        QCOMPARE(QFileInfo::exists(finalPath), oldFile);
        if (oldFile)
            QCOMPARE(readAll(finalPath), old);
        part.commitReplacing(finalPath);
    }
    QCOMPARE(readAll(finalPath), bytes);
    QCOMPARE(entriesIn(dir.path()), QStringList{"saved.html"});
}

void TestPartFile::writeFailureGivesTheReason_data()
{
    QTest::addColumn<int>("piece");
    QTest::newRow("tiny pieces, failing when the buffer is written out") << 100;
    QTest::newRow("a piece past the buffer, failing at once") << 2 * 1000 * 1000;
    QTest::newRow("pieces that stay in the buffer, failing at finish") << 0;
}

void TestPartFile::writeFailureGivesTheReason()
{
#ifdef Q_OS_WIN
    QSKIP(NoFileSizeLimit);
#else
    QFETCH(int, piece);
    // The disk fills up: the system's reason, named by the final path,
    // however the writes were cut, and no file left.
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("week.pdf"));
    const QString expected = cannotWriteText(finalPath, FileSizeLimit::reason());
    {
        const FileSizeLimit full(64 * 1024);
        PartFile part(finalPath);
        if (piece == 0) {
            // 100 kB: all of it fits in the buffer.
            QVERIFY(writeInPieces(part.device(), pattern(100 * 1000), 1000));
            QCOMPARE(part.writeError(), QString());
            QCOMPARE(errorOf([&part] { part.finish(); }), expected);
        } else {
            QVERIFY(!writeInPieces(part.device(), pattern(4 * 1000 * 1000), piece));
            QCOMPARE(part.device().errorString(), FileSizeLimit::reason());
        }
        QCOMPARE(part.writeError(), FileSizeLimit::reason());
        QCOMPARE(errorOf([&part] { part.throwIfWriteFailed(); }), expected);
        // The first failure is kept: later writes fail with it, and so does
        // the commit.
        QCOMPARE(part.device().write("more", 4), qint64(-1));
        QCOMPARE(part.device().errorString(), FileSizeLimit::reason());
        QCOMPARE(errorOf([&] { part.commitAs(finalPath); }), expected);
        QVERIFY(!QFileInfo::exists(finalPath));
    }
    QCOMPARE(entriesIn(dir.path()), QStringList());
#endif
}

void TestPartFile::creationFailureLeavesNothing_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing" << SYSTEM_REASON(ENOENT, ERROR_PATH_NOT_FOUND);
#ifndef Q_OS_WIN
    QTest::newRow("folder that is a file") << "file" << SYSTEM_REASON(ENOTDIR, ERROR_PATH_NOT_FOUND);
    // Windows' read-only attribute on a folder does not stop new files.
    QTest::newRow("read-only folder") << "read-only" << SYSTEM_REASON(EACCES, ERROR_ACCESS_DENIED);
#endif
}

void TestPartFile::creationFailureLeavesNothing()
{
    QFETCH(QString, problem);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("out"));
    if (problem == QLatin1String("file"))
        QVERIFY(writeFile(folder, "not a folder"));
    if (problem == QLatin1String("read-only")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The superuser may write anywhere: then there is nothing to show.
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user may write into a read-only folder");
        }
    }
    const QStringList before = entriesIn(dir.path());
    const QString finalPath = folder + QStringLiteral("/run.pdf");
    QCOMPARE(errorOf([&finalPath] { PartFile part(finalPath); }), cannotCreateText(finalPath, reason));
    QCOMPARE(entriesIn(dir.path()), before);
    if (problem == QLatin1String("read-only")) {
        QCOMPARE(entriesIn(folder), QStringList());
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

void TestPartFile::commitFailureGivesTheReason()
{
    // The name cannot be given (here: its folder is gone): the system's
    // reason, the part file kept for another try, and gone at the end.
    QTemporaryDir dir;
    const QString finalPath = dir.filePath(QStringLiteral("run.pdf"));
    const QString elsewhere = dir.filePath(QStringLiteral("gone/run.pdf"));
    {
        PartFile part(finalPath);
        QVERIFY(writeInPieces(part.device(), "whole", 5));
        QCOMPARE(errorOf([&] { part.commitAs(elsewhere); }),
                 cannotCreateText(elsewhere, SYSTEM_REASON(ENOENT, ERROR_PATH_NOT_FOUND)));
        QCOMPARE(errorOf([&] { part.commitReplacing(elsewhere); }),
                 cannotWriteText(elsewhere, SYSTEM_REASON(ENOENT, ERROR_PATH_NOT_FOUND)));
        QVERIFY(QFileInfo::exists(part.partPath()));
        QVERIFY(part.commitAs(finalPath));
    }
    QCOMPARE(entriesIn(dir.path()), QStringList{"run.pdf"});
    QCOMPARE(readAll(finalPath), QByteArray("whole"));
}

void TestPartFile::interruptRemovesPartFiles_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignored");  // the signal was ignored when the program started
    QTest::addColumn<QString>("before");  // "named", "none" or "refused": a file given its name before
    QTest::addColumn<QString>("said");    // on standard error, after the program's name
#ifndef Q_OS_WIN
    const auto said = [](const char *text) { return QCoreApplication::translate("PartFile", text); };
    const QString stay = said("interrupted; the files finished before it stay, and no unfinished file was left.");
    QTest::newRow("SIGINT") << int(SIGINT) << false << "named" << stay;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << "named" << stay;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false << "named" << stay;
    QTest::newRow("SIGINT before any file was named") << int(SIGINT) << false << "none"
                                                      << said("interrupted; no file was written.");
    // A name that was taken: the part file stays unnamed. A commit that has
    // begun and not succeeded is what a commit under way looks like.
    QTest::newRow("SIGTERM after a name was refused") << int(SIGTERM) << false << "refused"
                                                      << said("interrupted; no unfinished file was left.");
    QTest::newRow("SIGHUP ignored from the start (nohup)") << int(SIGHUP) << true << "named" << QString();
#endif
}

void TestPartFile::interruptRemovesPartFiles()
{
#ifdef Q_OS_WIN
    QSKIP("a console's interrupt cannot be sent to the test alone");
#else
    QFETCH(int, signal);
    QFETCH(bool, ignored);
    QFETCH(QString, before);
    QFETCH(QString, said);
    // A program with two part files being written, after a file was named
    // (or not) is interrupted: the part files go, a named file stays, the
    // program says so on standard error, and it ends by the signal, as it
    // would have without the cleanup.
    QTemporaryDir dir;
    const QString folder = dir.path();
    QTemporaryDir errors;  // standard error's file, out of the folder looked at
    const QByteArray errorFile = QFile::encodeName(errors.filePath(QStringLiteral("stderr")));
    if (before == QLatin1String("refused"))
        QVERIFY(writeFile(folder + QStringLiteral("/taken.pdf"), "someone else's"));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child must never return into the test.
        try {
            const int error = ::open(errorFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (error < 0 || ::dup2(error, STDERR_FILENO) < 0)
                ::_exit(5);
            if (ignored)
                std::signal(signal, SIG_IGN);
            installPartFileCleanup();
            if (before == QLatin1String("named")) {
                PartFile done(folder + QStringLiteral("/done.pdf"));
                done.device().write("whole", 5);
                if (!done.commitAs(folder + QStringLiteral("/done.pdf")))
                    ::_exit(3);
            } else if (before == QLatin1String("refused")) {
                PartFile refused(folder + QStringLiteral("/taken.pdf"));
                refused.device().write("whole", 5);
                if (refused.commitAs(folder + QStringLiteral("/taken.pdf")))
                    ::_exit(3);
            }
            PartFile first(folder + QStringLiteral("/first.pdf"));
            PartFile second(folder + QStringLiteral("/~7.html"));
            first.device().write(pattern(600 * 1000));
            second.device().write("cut", 3);
            ::raise(signal);
            // Only where the signal is ignored: the part files stay, as
            // after a kill that cannot be caught.
            ::_exit(0);
        } catch (...) {
            ::_exit(4);
        }
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    const QByteArray written = readAll(QFile::decodeName(errorFile));
    if (ignored) {
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
        QCOMPARE(entriesIn(folder).size(), 3);
        QCOMPARE(written, QByteArray());
        return;
    }
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
    QCOMPARE(WTERMSIG(status), signal);
    // One line, in the user's language and the local encoding.
    QCOMPARE(written, (QCoreApplication::applicationName() + QStringLiteral(": ") + said + QLatin1Char('\n'))
                          .toLocal8Bit());
    if (before == QLatin1String("named")) {
        QCOMPARE(entriesIn(folder), QStringList{"done.pdf"});
        QCOMPARE(readAll(folder + QStringLiteral("/done.pdf")), QByteArray("whole"));
    } else if (before == QLatin1String("refused")) {
        QCOMPARE(entriesIn(folder), QStringList{"taken.pdf"});
        QCOMPARE(readAll(folder + QStringLiteral("/taken.pdf")), QByteArray("someone else's"));
    } else {
        QCOMPARE(entriesIn(folder), QStringList());
    }
#endif
}

void TestPartFile::interruptWhilePartFilesAreMade()
{
#ifdef Q_OS_WIN
    QSKIP("a console's interrupt cannot be sent to the test alone");
#else
    // Threads that make part files one after another, as the report's jobs
    // do, are interrupted at a moment of their own: whether a part file was
    // being created, was just there or not yet in the table, none is left.
    for (int round = 0; round < 25; ++round) {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            try {
                installPartFileCleanup();
                std::vector<std::thread> makers;
                for (int t = 0; t < 4; ++t) {
                    makers.emplace_back([folder, t] {
                        try {
                            for (int n = 0;; ++n) {
                                PartFile part(folder + QStringLiteral("/%1-%2.pdf").arg(t).arg(n));
                                part.device().write("cut", 3);
                            }
                        } catch (const AppError &) {
                            // Once the interrupt has begun no part file is
                            // made: the thread waits for the end.
                            for (;;)
                                ::pause();
                        }
                    });
                }
                ::usleep(useconds_t(2000 + round * 400));
                ::raise(SIGTERM);
                ::_exit(0);
            } catch (...) {
                ::_exit(4);
            }
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM, qPrintable(QString::number(status)));
        QVERIFY2(entriesIn(folder).isEmpty(), qPrintable(QStringLiteral("round %1: %2")
                                                            .arg(round)
                                                            .arg(entriesIn(folder).join(QLatin1Char(' ')))));
    }
#endif
}

QTEST_GUILESS_MAIN(TestPartFile)
#include "tst_partfile.moc"

// How the program reads a log on Windows itself: a log without a mark reads
// as on every other system, UTF-8 when it is valid UTF-8 and Windows-1252
// when it is not, whatever the ANSI code page; and the share mode while it
// reads (a log that another program holds open for writing is refused).
// Built for Windows only; CI runs it under wine, whose ANSI code page is 1252.

#include "ModalWatcher.h"
#include "TestSupport.h"

#include "core/AppError.h"
#include "core/LoadedLog.h"
#include "core/LogTextReader.h"
#include "platform/Win32Platform.h"
#include "ui/MainWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A log that another handle holds open while it lives.
class OtherHandle
{
public:
    OtherHandle(const QString &path, DWORD access, DWORD share)
    {
        m_handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), access, share,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~OtherHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// Whether a new handle with this access would be granted while the log is
// being read; the error code when not.
DWORD tryOpen(const QString &path, DWORD access, DWORD share)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), access,
                                      share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(handle);
    return ERROR_SUCCESS;
}

QString cannotOpen(const QString &path, DWORD error)
{
    // Qt's own reading of the system's message is the independent witness.
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), qt_error_string(int(error)));
}

} // namespace

class TestWindowsRead : public QObject
{
    Q_OBJECT

private slots:
    void logEncodings_data();
    void logEncodings();
    void logHeldByAnotherHandle_data();
    void logHeldByAnotherHandle();
    void othersMayReadButNotWriteWhileRead();
    void windowShowsLogHeldOpenForWriting();
};

void TestWindowsRead::logEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("Windows-1252: E9 is é") << QByteArray("PREP=Caff\xE9\r\n") << "Caffé";
    QTest::newRow("Windows-1252: 80 is the euro sign") << QByteArray("PREP=\x80 5\r\n") << "€ 5";
    QTest::newRow("UTF-8 without a mark") << QByteArray("PREP=Caff\xC3\xA9\r\n") << "Caffé";
    // Outside code page 1252: read without going through the ANSI code page.
    QTest::newRow("UTF-8 without a mark, a Greek letter") << QByteArray("PREP=\xCE\xA9 5\r\n") << "Ω 5";
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBFPREP=Caff\xC3\xA9\r\n") << "Caffé";
    const char16_t utf16[] = u"\uFEFFPREP=\u03A9\r\n";  // little-endian, as Windows writes it
    QTest::newRow("UTF-16 with its mark")
        << QByteArray(reinterpret_cast<const char *>(utf16), sizeof utf16 - sizeof u'\0') << "Ω";
}

void TestWindowsRead::logEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(writeFile(path, bytes));

    QCOMPARE(readLog(path).preparationName, name);
}

void TestWindowsRead::logHeldByAnotherHandle_data()
{
    QTest::addColumn<DWORD>("access");
    QTest::addColumn<DWORD>("share");
    QTest::addColumn<bool>("refused");
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    QTest::newRow("a writer that shares everything") << DWORD(GENERIC_WRITE) << all << true;
    QTest::newRow("a writer that lets others read") << DWORD(GENERIC_WRITE) << DWORD(FILE_SHARE_READ) << true;
    QTest::newRow("a reader and writer") << DWORD(GENERIC_READ | GENERIC_WRITE) << all << true;
    QTest::newRow("a reader that shares nothing") << DWORD(GENERIC_READ) << DWORD(0) << true;
    QTest::newRow("a reader that lets others read") << DWORD(GENERIC_READ) << DWORD(FILE_SHARE_READ) << false;
    QTest::newRow("a reader that lets others write") << DWORD(GENERIC_READ) << all << false;
}

void TestWindowsRead::logHeldByAnotherHandle()
{
    QFETCH(DWORD, access);
    QFETCH(DWORD, share);
    QFETCH(bool, refused);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(QFile::copy(dataFile("20231220.log"), path));
    OtherHandle other(path, access, share);
    QVERIFY(other.isOpen());

    if (refused) {
        try {
            readLog(path);
            QFAIL("a log held open for writing was read");
        } catch (const LogReadError &error) {
            QCOMPARE(error.text(), cannotOpen(path, ERROR_SHARING_VIOLATION));
            QCOMPARE(error.preparationName(), QString());
            QCOMPARE(error.preparationDate(), QString());
        }
    } else {
        const LoadedLog log = readLog(path);
        QCOMPARE(log.table->recordCount(), 3);
        QCOMPARE(log.preparationName, QStringLiteral("Prova A"));
    }
}

void TestWindowsRead::othersMayReadButNotWriteWhileRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(QFile::copy(dataFile("20231220.log"), path));
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

    DWORD reader = ~DWORD(0);
    DWORD writer = ~DWORD(0);
    int lines = 0;
    LogTextReader::readFile(path, [&](QStringView) {
        if (lines++ == 0) {
            reader = tryOpen(path, GENERIC_READ, all);
            writer = tryOpen(path, GENERIC_WRITE, all);
        }
    });
    QVERIFY(lines > 0);
    QCOMPARE(reader, DWORD(ERROR_SUCCESS));
    QCOMPARE(writer, DWORD(ERROR_SHARING_VIOLATION));
    // Once read, the log is free again.
    QCOMPARE(tryOpen(path, GENERIC_WRITE, all), DWORD(ERROR_SUCCESS));
}

void TestWindowsRead::windowShowsLogHeldOpenForWriting()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20231220.log"));
    QVERIFY(QFile::copy(dataFile("20231220.log"), path));
    OtherHandle machine(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    QVERIFY(machine.isOpen());

    ModalWatcher watcher;
    QPointer<MainWindow> window = new MainWindow({path});
    window->show();
    auto *open = window->findChild<QPushButton *>(QStringLiteral("openButton"));
    QTRY_VERIFY_WITH_TIMEOUT(open->isEnabled() && window->isIdle() && !watcher.boxes.isEmpty(), 10000);
    QCOMPARE(watcher.texts(), QStringList{cannotOpen(path, ERROR_SHARING_VIOLATION)});
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    // The caption names the log that cannot be read, and nothing of it is
    // shown.
    QCOMPARE(window->windowTitle(), QStringLiteral("Quintara - 20231220.log"));
    QCOMPARE(window->logTable().recordCount(), 0);
    window->close();
    QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(TestWindowsRead)
#include "tst_windowsread.moc"

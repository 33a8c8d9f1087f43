// What Print does on Windows itself: the temporary folder under the local
// application-data folder, the fonts folder, the page in the ANSI code page,
// file names with drives and shares, and the page handed to the desktop
// (Qt's own handler, which calls the shell, is stood in for here). Built
// for Windows only; CI runs it under wine, whose ANSI code page is 1252.

#include "MainWindowSupport.h"
#include "TempFolderOverride.h"
#include "TestSupport.h"

#include "print/ReportPage.h"
#include "print/ReportRows.h"
#include "core/TempFiles.h"
#include "platform/Win32Platform.h"
#include "ui/LogChart.h"
#include "ui/MainWindow.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// Stands in for SHGetFolderPathW while it lives.

class FolderLookup
{
public:
    explicit FolderLookup(win32::FolderPathFunction lookup)
        : m_saved(win32::setFolderPathFunction(std::move(lookup)))
    {
    }
    ~FolderLookup() { win32::setFolderPathFunction(m_saved); }

private:
    win32::FolderPathFunction m_saved;
};

// A local application-data folder of the test's own, with its temp folder:
// the report goes to <dir>\temp\.
class LocalAppData
{
public:
    // Members are built in declaration order: m_dir first, then m_temp from it, then m_redirect
    // from m_temp. The temp folder itself is only made in the body.
    LocalAppData() : m_temp(m_dir.filePath(QStringLiteral("temp"))), m_redirect(m_temp) { QDir().mkdir(m_temp); }
    // Native separators let this path be compared with the backslashed paths that localTempFolder
    // and the report produce.
    QString temp() const { return QDir::toNativeSeparators(m_temp); }

private:
    QTemporaryDir m_dir;
    QString m_temp;
    TempFolderOverride m_redirect;
};

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The 40 by 20 size is checked again on the PNG that writeReportFiles saves.
QImage smallChart()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    return image;
}

} // namespace

class TestWindowsPrint : public QObject
{
    Q_OBJECT

private slots:
    void localTempFolder_data();
    void localTempFolder();
    void folderLookupIsAskedForTheCurrentPath();
    void fontsFolder();
    void pageInAnsiCodePage_data();
    void pageInAnsiCodePage();
    void extractFileName_data();
    void extractFileName();
    void printHandsPageToTheDesktop();
};

void TestWindowsPrint::localTempFolder_data()
{
    // When true, the real shell lookup runs and the other columns except folder are ignored.
    QTest::addColumn<bool>("shell");  // the real lookup, or the stand-in below
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("folder");

    QTest::newRow("the shell's answer") << true << 0 << QString()
                                        << qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("\\temp\\");
    QTest::newRow("S_OK") << false << int(S_OK) << "D:\\Users\\ada\\AppData\\Local"
                          << "D:\\Users\\ada\\AppData\\Local\\temp\\";
    QTest::newRow("S_FALSE is a success too") << false << int(S_FALSE) << "E:\\Profiles\\ada\\Local"
                                              << "E:\\Profiles\\ada\\Local\\temp\\";
    // On a failed lookup the buffer's content is not used, and the folder falls back to "\temp\"
    // at the root of the current drive.
    QTest::newRow("lookup fails: root of the drive") << false << int(E_FAIL) << "C:\\junk left in the buffer"
                                                     << "\\temp\\";
    QTest::newRow("lookup fails with a Win32 error") << false << int(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
                                                     << QString() << "\\temp\\";
    // MAX_PATH + 1 characters and no NUL: the buffer's end ends the text.
    const QString full(MAX_PATH + 1, QLatin1Char('x'));
    QTest::newRow("buffer filled to its end") << false << int(S_OK) << full << full + QStringLiteral("\\temp\\");
}

void TestWindowsPrint::localTempFolder()
{
    QFETCH(bool, shell);
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, folder);

    if (shell) {
        QVERIFY(qEnvironmentVariableIsSet("LOCALAPPDATA"));
        QCOMPARE(::localTempFolder(), folder);
        return;
    }
    // Copies at most MAX_PATH + 1 characters and ends them with a NUL only when they fit in
    // MAX_PATH. "D:\Users\ada\AppData\Local" is 26 characters, so path[26] gets the NUL.
    FolderLookup lookup([&](HWND, int, HANDLE, DWORD, LPWSTR path) {
        const std::wstring text = answer.toStdWString();
        text.copy(path, std::min<size_t>(text.size(), MAX_PATH + 1));
        if (text.size() <= MAX_PATH)
            path[text.size()] = L'\0';
        // S_OK and S_FALSE are not negative and count as success; E_FAIL and HRESULT_FROM_WIN32
        // codes are negative and count as failure.
        return HRESULT(status);
    });
    QCOMPARE(::localTempFolder(), folder);
}

void TestWindowsPrint::folderLookupIsAskedForTheCurrentPath()
{
    // One Seen is kept for each call to the lookup, with its arguments, so the test can check both
    // how often it was called and with what.
    struct Seen
    {
        HWND owner;
        int csidl;
        HANDLE token;
        DWORD flags;
    };
    std::vector<Seen> seen;
    FolderLookup lookup([&](HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path) {
        seen.push_back({owner, csidl, token, flags});
        wcscpy(path, L"C:\\Users\\ada\\AppData\\Local");
        return S_OK;
    });
    QCOMPARE(::localTempFolder(), QStringLiteral("C:\\Users\\ada\\AppData\\Local\\temp\\"));
    // localTempFolder asks the lookup exactly once.
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen[0].owner, HWND(nullptr));
    QCOMPARE(seen[0].csidl, 28);  // CSIDL_LOCAL_APPDATA
    QCOMPARE(seen[0].token, HANDLE(nullptr));
    QCOMPARE(seen[0].flags, DWORD(0));  // the folder's current path
}

void TestWindowsPrint::fontsFolder()
{
    // WINDIR is checked to be set; both results are lower-cased because Windows paths may differ
    // only in case.
    const QString expected = qEnvironmentVariable("WINDIR") + QStringLiteral("\\Fonts");
    QVERIFY(qEnvironmentVariableIsSet("WINDIR"));
    QCOMPARE(QString::fromStdWString(win32::fontsFolder()).toLower(), expected.toLower());
    // Without the shell's help it is still the Windows folder's Fonts.
    FolderLookup failing([](HWND, int, HANDLE, DWORD, LPWSTR) { return E_FAIL; });
    QCOMPARE(QString::fromStdWString(win32::fontsFolder()).toLower(), expected.toLower());
}

void TestWindowsPrint::pageInAnsiCodePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "Olio CBD lotto 12/B" << QByteArray("Olio CBD lotto 12/B");
    QTest::newRow("é is one byte") << "Caffè é" << QByteArray("Caff\xE8 \xE9");
    QTest::newRow("euro sign") << "€ 5" << QByteArray("\x80 5");
    QTest::newRow("Ω is not in the code page") << "Ω 1" << QByteArray("? 1");
    QTest::newRow("nor are Chinese letters") << "大麻" << QByteArray("??");
}

void TestWindowsPrint::pageInAnsiCodePage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // The expected bytes hold only for code page 1252; any other page skips the rows instead of
    // failing them.
    if (win32::ansiCodePage() != 1252)
        QSKIP("the expected bytes are those of code page 1252");
    // A UTF-8 system code page would write é as two bytes, so this test needs it off.
    QVERIFY(!systemCodePageIsUtf8());

    LocalAppData appData;
    // An empty optional means the report files could not be written.
    const std::optional<ReportFiles> files =
        writeReportFiles(::localTempFolder(), ReportChart::of(smallChart()), name, QStringLiteral("20/12/2023"), ReportTableLines());
    QVERIFY(files);
    QFile page(files->pagePath);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray content = page.readAll();
    // No byte-order mark: the page starts with its markup.
    QVERIFY(content.startsWith("<html><head>"));
    const QList<QByteArray> lines = content.split('\n');
    // The second line holds the title, with the name's bytes between quotes. Splitting on '\n'
    // leaves each CRLF line ending in '\r'.
    QCOMPARE(lines.value(1), "<body bgcolor=#000000 text=#FFFFFF><h2 align=center font-family=verdana>Report "
                             "lavorazione cannabis \"" + bytes + "\" del 20/12/2023</h2>\r");

    // Line 3 names the image as a file URL with forward slashes.
    const QString image = files->imagePath;
    QVERIFY2(image.startsWith(appData.temp() + QLatin1Char('\\')), qPrintable(image));
    QString url = image;
    url.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QByteArray line3 = lines.value(2);
    // The image is a PNG under some drive's temp folder, named '~' and a number without a leading
    // zero of up to four digits: "~0.png" and "~1234.png" match, "~01.png" does not.
    QVERIFY2(QRegularExpression(QStringLiteral("^<table width=100%><tr width=100%><td width=100% align=center>"
                                                "<img src=file:///[A-Z]:/[^\\\\>]+/temp/~(0|[1-9][0-9]{0,3})"
                                                "\\.png></td></tr><tr><td align=center width=100%>\r$"))
                 .match(QString::fromLatin1(line3))
                 .hasMatch(),
             line3.constData());
    // Beyond the pattern, the URL must be this very image's path with its backslashes turned to
    // slashes.
    QVERIFY(line3.contains("<img src=file:///" + url.toLatin1() + ">"));
    QCOMPARE(QImage(image).size(), QSize(40, 20));
}

void TestWindowsPrint::extractFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("drive and folders") << "C:\\a\\b.log" << "b.log";
    QTest::newRow("drive, no backslash") << "C:b.log" << "b.log";
    QTest::newRow("network share") << "\\\\server\\share\\x.log" << "x.log";
    QTest::newRow("forward slashes") << "C:/a/b.log" << "b.log";
}

void TestWindowsPrint::extractFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    // The caption shows the name as Qt finds it in a Windows path.
    QCOMPARE(QFileInfo(path).fileName(), name);
}

void TestWindowsPrint::printHandsPageToTheDesktop()
{
    LocalAppData appData;
    OpenedFiles opened;
    ModalWatcher watcher;
    // The sample log opens through MainWindow's constructor directly, not through startWindow.
    QPointer<MainWindow> window = new MainWindow({dataFile("20231220.log")});
    window->show();
    auto *print = window->findChild<QPushButton *>(QStringLiteral("printButton"));
    // The click must wait until the log is loaded, with its three records, and the window is idle;
    // up to ten seconds are allowed.
    QTRY_VERIFY_WITH_TIMEOUT(print->isEnabled() && window->isIdle() && window->logTable().recordCount() == 3,
                             10000);

    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(watcher.boxes.size(), 0);
    const QStringList files = filesIn(appData.temp());
    // Print leaves exactly two files in the temp folder, the HTML page and its PNG.
    QCOMPARE(files.size(), 2);
    const QString page = appData.temp() + QLatin1Char('\\') + files.filter(QStringLiteral(".html")).value(0);
    const QString image = appData.temp() + QLatin1Char('\\') + files.filter(QStringLiteral(".png")).value(0);
    QCOMPARE(opened.paths.size(), 1);
    // Only the page, not the image, is handed to the desktop; native separators make the
    // comparison independent of the slashes stored in opened.paths.
    QCOMPARE(QDir::toNativeSeparators(opened.paths[0]), page);

    QFile pageFile(page);
    QVERIFY(pageFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = pageFile.readAll();
    QVERIFY(bytes.startsWith("<html>"));
    QString url = image;
    url.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QVERIFY(bytes.contains("<img src=file:///" + url.toLatin1() + "></td>"));
    // The saved chart image has the chart widget's size.
    QCOMPARE(QImage(image).size(), window->chart()->size());
    window->close();
    // The QPointer becoming null shows that the window was deleted after close.
    QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(TestWindowsPrint)
#include "tst_windowsprint.moc"

// Print in the window: the image and the page it writes, what it refuses,
// and the same page and pixels as quintara-report's for the same log.
#include "MainWindowSupport.h"
#include "TempFolderOverride.h"

#include "ui/LogChart.h"

#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>

namespace {

// Points the temporary folder at a folder of the test's own.
class TempFolder
{
public:
    TempFolder() : m_path(m_dir.filePath(QStringLiteral("temp"))), m_override(m_path) { QDir().mkdir(m_path); }
    QString path() const { return m_path; }
    QStringList files() const { return QDir(m_path).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    TempFolderOverride m_override;
};

} // namespace

class TestWindowPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printWritesImageAndPage();
    void printWithoutRecords_data();
    void printWithoutRecords();
    void printFails_data();
    void printFails();
};

void TestWindowPrint::initTestCase()
{
    QVERIFY(prepareApplication());
}

void TestWindowPrint::printWritesImageAndPage()
{
    TempFolder folder;
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    QStringList opened;
    window->setReportOpener([&opened](const QString &page) { opened << page; });
    QVERIFY(waitIdle(window));

    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    QCOMPARE(watcher.boxes.size(), 0);
    QStringList files = folder.files();
    QCOMPARE(files.size(), 2);
    const QString image = folder.path() + QLatin1Char('/') + files.filter(QStringLiteral(".png")).value(0);
    const QString page = folder.path() + QLatin1Char('/') + files.filter(QStringLiteral(".html")).value(0);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QDir::fromNativeSeparators(opened[0]), page);  // Windows hands on backslashes
    // The chart as on screen: its size there, in the screen's pixels.
    const qreal ratio = window->chart()->devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    QCOMPARE(QImage(image).size(), (QSizeF(window->chart()->size()) * ratio).toSize());
    QFile pageFile(page);
    QVERIFY(pageFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = pageFile.readAll();
    QVERIFY(bytes.contains("Report lavorazione cannabis \"Prova A\" del 20/12/2023</h2>\r\n"));
    QVERIFY(bytes.contains("<img src=" + QUrl::fromLocalFile(image).toEncoded() + "></td>"));
    QVERIFY(bytes.contains("<td align=center>10:15:31</td>\r\n"));
    QVERIFY(bytes.endsWith("</table>\r\n</table></body></html>\r\n"));

    // A second print: a second pair, the first one untouched.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    QCOMPARE(folder.files().size(), 4);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0] != opened[1]);
    closeWindow(window);
}

void TestWindowPrint::printWithoutRecords_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("before any load") << QStringList();
    QTest::newRow("log without data lines") << QStringList{dataFile("20231222.log")};
    QTest::newRow("after a failed load") << QStringList{dataFile("20231221.log")};
}

void TestWindowPrint::printWithoutRecords()
{
    QFETCH(QStringList, arguments);
    TempFolder folder;
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow(arguments);
    int opened = 0;
    window->setReportOpener([&opened](const QString &) { ++opened; });
    QVERIFY(waitIdle(window));
    watcher.boxes.clear();
    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{"Nessun dato da stampare!"});
    QCOMPARE(folder.files(), QStringList());
    QCOMPARE(opened, 0);
    closeWindow(window);
}

void TestWindowPrint::printFails_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("error");  // a pattern; %1 is the temporary folder
#ifdef Q_OS_WIN
    const QString reason = qt_error_string(ERROR_PATH_NOT_FOUND);
#else
    const QString reason = qt_error_string(ENOENT);
#endif
    QTest::newRow("temporary folder missing")
        << "missing folder"
        << QStringLiteral("^Cannot create file \"%1~(0|[1-9][0-9]{0,3})\\.png\"\\. ")
               + QRegularExpression::escape(reason) + QLatin1Char('$');
    QTest::newRow("chart squeezed to nothing")
        << "chart without area"
        << "^Cannot print: the chart has no area to draw\\. Make the chart panel larger and print again\\.$";
}

void TestWindowPrint::printFails()
{
    QFETCH(QString, problem);
    QFETCH(QString, error);

    TempFolder folder;
    ModalWatcher watcher;
    QPointer<TFQuintara> window = startWindow({dataFile("20231220.log")});
    int opened = 0;
    window->setReportOpener([&opened](const QString &) { ++opened; });
    QVERIFY(waitIdle(window));

    QTemporaryDir elsewhere;
    const QString missing = elsewhere.filePath(QStringLiteral("temp"));
    std::optional<TempFolderOverride> redirect;
    if (problem == QLatin1String("missing folder")) {
        redirect.emplace(missing);
    } else {
        // A restored window at its smallest leaves the chart no width.
        window->showNormal();
        window->resize(1, 1);
        QTRY_VERIFY(window->chart()->size().isEmpty());
    }
    QTest::mouseClick(button(window, "btnPrint"), Qt::LeftButton);
    redirect.reset();

    QCOMPARE(watcher.boxes.size(), 1);
    const QString pattern = error.contains(QLatin1String("%1"))
                                ? error.arg(QRegularExpression::escape(QDir::toNativeSeparators(missing + QLatin1Char('/'))))
                                : error;
    QVERIFY2(QRegularExpression(pattern).match(watcher.boxes[0].text).hasMatch(), qPrintable(watcher.boxes[0].text));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(folder.files(), QStringList());  // nothing left behind
    QCOMPARE(opened, 0);
    closeWindow(window);
}

QTEST_MAIN(TestWindowPrint)
#include "tst_windowprint.moc"

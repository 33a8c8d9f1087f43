/*
 * Checks the helper routines of core/uRoutines.h under Qt Test, one slot per routine, with each
 * data-driven slot fed by its _data table. DotToComma is checked both as a function returning a
 * copy and as a writer into a buffer the caller owns. ExtractFileName and FileExists are checked
 * against each platform's separators and links, and LocalTempFolder against a TMPDIR set through
 * EnvironmentOverride from TestSupport.h.
 */
#include "TestSupport.h"

#include "core/uRoutines.h"

#include <QTemporaryDir>
#include <QtTest>

#include <vector>

class TestRoutines : public QObject
{
    Q_OBJECT

private slots:
    void dotToComma_data();
    void dotToComma();
    void chooseValue();
    void extractFileName_data();
    void extractFileName();
    void fileExists();
    void localTempFolder_data();
    void localTempFolder();
};

void TestRoutines::dotToComma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("copy");
    QTest::newRow("points and a comma") << "1.2.3,4" << "1,2,3,4";
    QTest::newRow("a field of the log") << "025.5" << "025,5";
    QTest::newRow("nothing to change") << " -7e3" << " -7e3";
    QTest::newRow("empty") << "" << "";
    // Characters outside Latin-1 pass through untouched and only the dot turns into a comma, so
    // the routine must work on UTF-16 units rather than on narrowed bytes.
    QTest::newRow("beyond Latin-1") << "\u20AC.\u00E8" << "\u20AC,\u00E8";
}

void TestRoutines::dotToComma()
{
    QFETCH(QString, text);
    QFETCH(QString, copy);
    // Kept so the next comparisons can prove that DotToComma(text) returns a changed copy and
    // leaves its argument as it was.
    const QString original = text;
    QCOMPARE(DotToComma(text), copy);
    QCOMPARE(text, original);
    // Into a buffer of the caller's: the same characters, nothing past them.
    std::vector<char16_t> buffer(size_t(text.size()) + 1, u'#');
    DotToComma(QStringView(text), buffer.data());
    QCOMPARE(QStringView(buffer.data(), text.size()), QStringView(copy));
    QCOMPARE(buffer.back(), u'#');
}

void TestRoutines::chooseValue()
{
    QCOMPARE(ChooseValue(true, 10.0, 0.0), 10.0);
    QCOMPARE(ChooseValue(false, 10.0, 0.0), 0.0);
    QCOMPARE(ChooseValue(true, QStringLiteral("RUN"), QStringLiteral("STOP")), QStringLiteral("RUN"));
    QCOMPARE(ChooseValue(false, QStringLiteral("ON"), QStringLiteral("OFF")), QStringLiteral("OFF"));
}

void TestRoutines::extractFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("absolute") << "/var/log/quintara/20231220.log" << "20231220.log";
    QTest::newRow("relative") << "logs/20231220.log" << "20231220.log";
    QTest::newRow("bare") << "20231220.log" << "20231220.log";
    // A path that ends in a separator names a folder, so the name is empty.
    QTest::newRow("folder only") << "/var/log/" << "";
#ifdef Q_OS_WIN
    // A drive prefix with no separator after it is still stripped.
    QTest::newRow("drive and name") << "C:20231220.log" << "20231220.log";
    QTest::newRow("backslashes") << "C:\\logs\\20231220.log" << "20231220.log";
#else
    // Off Windows only '/' separates, so a backslash stays inside the name.
    QTest::newRow("backslash is a name character") << "/tmp/a\\b.log" << "a\\b.log";
#endif
}

void TestRoutines::extractFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ExtractFileName(path), name);
}

void TestRoutines::fileExists()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("20231220.log"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(FileExists(file));
    // A folder that exists is still not a file.
    QVERIFY(!FileExists(dir.path()));
    QVERIFY(!FileExists(dir.filePath(QStringLiteral("missing.log"))));
    QVERIFY(!FileExists(QString()));
#ifndef Q_OS_WIN  // there QFile::link makes a shortcut, a file in its own right
    const QString link = dir.filePath(QStringLiteral("link.log"));
    // If the filesystem refuses symbolic links, the link checks are passed over rather than
    // failed.
    if (QFile::link(file, link)) {
        QVERIFY(FileExists(link));
        // Removing the target leaves the link pointing at nothing.
        QFile::remove(file);
        QVERIFY(!FileExists(link));  // a dangling link names no file
    }
#endif
}

void TestRoutines::localTempFolder_data()
{
    QTest::addColumn<QByteArray>("tmpdir");
    QTest::addColumn<QString>("folder");
#ifndef Q_OS_WIN
    // With TMPDIR unset the answer is /tmp/. Every row expects a trailing separator, whether or
    // not the variable had one.
    QTest::newRow("unset") << QByteArray() << "/tmp/";
    QTest::newRow("set") << QByteArray("/var/tmp") << "/var/tmp/";
    QTest::newRow("trailing separator") << QByteArray("/var/tmp/") << "/var/tmp/";
    // A folder that does not exist is still named, never replaced by another.
    QTest::newRow("missing folder") << QByteArray("/nonexistent/quintara") << "/nonexistent/quintara/";
#endif
}

void TestRoutines::localTempFolder()
{
#ifdef Q_OS_WIN
    // Skipped on Windows because, as the message says, the folder there is the system's and not
    // one TMPDIR chooses.
    QSKIP("the local application-data folder is the system's");
#else
    QFETCH(QByteArray, tmpdir);
    QFETCH(QString, folder);
    // An empty byte array stands for "unset" (nullopt), not for a variable set to an empty value.
    // The override object lives until the slot returns, so it covers the LocalTempFolder call.
    const EnvironmentOverride override("TMPDIR", tmpdir.isEmpty() ? std::nullopt : std::optional(tmpdir));
    QCOMPARE(LocalTempFolder(), folder);
#endif
}

// QTEST_GUILESS_MAIN builds a QCoreApplication without a GUI, which QTemporaryDir and the
// environment checks can run under.
QTEST_GUILESS_MAIN(TestRoutines)
#include "tst_routines.moc"

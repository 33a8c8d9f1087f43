/*
 * Checks that localTempFolder takes its folder from TMPDIR and returns it with exactly one
 * trailing slash. When TMPDIR is unset it gives "/tmp/", and a folder that does not exist is still
 * returned unchanged. On Windows the data has no rows and the test skips.
 */
#include "TestSupport.h"

#include "core/TempFiles.h"

#include <QTemporaryDir>
#include <QtTest>


class TestTempFiles : public QObject
{
    Q_OBJECT

private slots:
    void localTempFolder_data();
    void localTempFolder();
};

void TestTempFiles::localTempFolder_data()
{
    QTest::addColumn<QByteArray>("tmpdir");
    QTest::addColumn<QString>("folder");
#ifndef Q_OS_WIN
    QTest::newRow("unset") << QByteArray() << "/tmp/";
    QTest::newRow("set") << QByteArray("/var/tmp") << "/var/tmp/";
    QTest::newRow("trailing separator") << QByteArray("/var/tmp/") << "/var/tmp/";
    // A folder that does not exist is still named, never replaced by another.
    QTest::newRow("missing folder") << QByteArray("/nonexistent/quintara") << "/nonexistent/quintara/";
#endif
}

void TestTempFiles::localTempFolder()
{
#ifdef Q_OS_WIN
    QSKIP("the local application-data folder is the system's");
#else
    QFETCH(QByteArray, tmpdir);
    QFETCH(QString, folder);
    // An empty column means TMPDIR unset and is passed as nullopt. The override object stays alive
    // across the call below.
    const EnvironmentOverride override("TMPDIR", tmpdir.isEmpty() ? std::nullopt : std::optional(tmpdir));
    // The :: is needed because this slot has the same name as the function under test.
    QCOMPARE(::localTempFolder(), folder);
#endif
}

QTEST_GUILESS_MAIN(TestTempFiles)
#include "tst_tempfiles.moc"

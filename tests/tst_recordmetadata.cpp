#include "print/RecordMetadata.h"

#include <QtTest>

namespace {

RecordSource sampleSource(const QString &path, const QDateTime &modified)
{
    RecordSource source;
    source.logPath = path;
    source.logSize = 15'724'858;
    source.logModified = modified;
    source.logSha256 = QCryptographicHash::hash("the log", QCryptographicHash::Sha256);
    source.program = QStringLiteral("quintara-report");
    source.version = QStringLiteral("1.0.0.0");
    source.madeAt = QDateTime(QDate(2026, 12, 14), QTime(15, 42, 51), Qt::OffsetFromUTC, 3600);
    return source;
}

QByteArray packetOf(const RecordSource &source)
{
    return recordXmp(source, QStringLiteral("A \"title\" <&>"), QStringLiteral("quintara-report"),
                     QStringLiteral("Qt 6.4.2"), source.madeAt);
}

} // namespace

class TestRecordMetadata : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void packetScanning_data();
    void packetScanning();
    void pdfaFacts();
    void dates_data();
    void dates();
};

void TestRecordMetadata::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QDateTime>("modified");

    const QDateTime utc(QDate(2023, 12, 20), QTime(9, 12, 46), Qt::UTC);
    QTest::newRow("plain") << "/var/log/machine/20231220.log" << utc;
    QTest::newRow("markup and quotes in the path") << "/logs/a \"b\" <c> & 'd'/20231220.log" << utc;
    QTest::newRow("a Windows path, accented") << "C:\\Produzione\\Lotti più vecchi\\20231220.log"
                                              << QDateTime(QDate(2023, 12, 20), QTime(9, 12, 46), Qt::OffsetFromUTC,
                                                           -5 * 3600 - 1800);
}

void TestRecordMetadata::roundTrip()
{
    QFETCH(QString, path);
    QFETCH(QDateTime, modified);
    const RecordSource source = sampleSource(path, modified);
    const std::optional<RecordSource> read = readRecordSource(packetOf(source));
    QVERIFY(read);
    QCOMPARE(read->logPath, source.logPath);
    QCOMPARE(read->logSize, source.logSize);
    QCOMPARE(read->logModified, source.logModified);
    QCOMPARE(read->logSha256, source.logSha256);
    QCOMPARE(read->program, source.program);
    QCOMPARE(read->version, source.version);
    QCOMPARE(read->madeAt, source.madeAt);
}

void TestRecordMetadata::packetScanning_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("found");

    const QByteArray packet = packetOf(sampleSource(QStringLiteral("/logs/x.log"), QDateTime::currentDateTimeUtc()));
    const QByteArray binary("%PDF-1.4\n%\xE2\xE3\n1 0 obj\n<< /Length 9 >>\nstream\n\x00\x01\x02\xFF<?x\nendstream\n",
                            60);
    QTest::newRow("inside a PDF's bytes") << binary + packet + "\nendstream\nendobj\n%%EOF" << true;
    // Qt's own packet, without our facts, comes first in some files.
    const QByteArray plain = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                             "</x:xmpmeta><?xpacket end='w'?>";
    QTest::newRow("after a packet without the facts") << plain + binary + packet << true;
    QTest::newRow("no packet") << binary << false;
    QTest::newRow("a packet without the facts") << binary + plain << false;
    QTest::newRow("cut off before its end") << binary + packet.left(packet.size() / 2) << false;
    QByteArray shortHash = packet;
    const QByteArray hex = QCryptographicHash::hash("the log", QCryptographicHash::Sha256).toHex();
    shortHash.replace(hex, hex.left(40));
    QTest::newRow("a hash of the wrong length") << shortHash << false;
    QByteArray noSize = packet;
    noSize.replace("logSize=", "logSise=");
    QTest::newRow("a fact missing") << noSize << false;
    QTest::newRow("broken XML") << QByteArray(packet).replace("<rdf:RDF", "<rdf:RDF <") << false;
}

void TestRecordMetadata::packetScanning()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, found);
    QCOMPARE(readRecordSource(file).has_value(), found);
}

void TestRecordMetadata::pdfaFacts()
{
    // What PDF/A-1b wants the packet to repeat of the document's information,
    // and the description of our namespace.
    const RecordSource source = sampleSource(QStringLiteral("/logs/x.log"), QDateTime::currentDateTimeUtc());
    const QString xmp = QString::fromUtf8(packetOf(source));
    QVERIFY(xmp.startsWith(QStringLiteral("<?xpacket begin=")));
    QVERIFY(xmp.trimmed().endsWith(QStringLiteral("<?xpacket end='w'?>")));
    QVERIFY(xmp.contains(QStringLiteral("pdfaid:part=\"1\"")));
    QVERIFY(xmp.contains(QStringLiteral("pdfaid:conformance=\"B\"")));
    QVERIFY(xmp.contains(QStringLiteral("xmp:CreateDate=\"2026-12-14T15:42:51+01:00\"")));
    QVERIFY(xmp.contains(QStringLiteral("xmp:CreatorTool=\"quintara-report\"")));
    QVERIFY(xmp.contains(QStringLiteral("pdf:Producer=\"Qt 6.4.2\"")));
    QVERIFY(xmp.contains(QStringLiteral(">A &quot;title&quot; &lt;&amp;&gt;</rdf:li>")));
    QVERIFY(xmp.contains(QStringLiteral("<pdfaSchema:prefix>quintara</pdfaSchema:prefix>")));
    QCOMPARE(xmp.count(QStringLiteral("<pdfaProperty:name>")), 7);
    // Every namespace is declared where XMP readers look for it, on the
    // description that uses it, never made up by the writer.
    QVERIFY(!xmp.contains(QStringLiteral("xmlns:n1")));
}

void TestRecordMetadata::dates_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTC") << QDateTime(QDate(2023, 12, 20), QTime(9, 12, 46, 999), Qt::UTC)
                         << "2023-12-20T09:12:46+00:00";
    QTest::newRow("east") << QDateTime(QDate(2023, 7, 1), QTime(0, 0), Qt::OffsetFromUTC, 2 * 3600)
                          << "2023-07-01T00:00:00+02:00";
    QTest::newRow("west, half an hour") << QDateTime(QDate(2023, 7, 1), QTime(23, 5, 9), Qt::OffsetFromUTC, -12600)
                                        << "2023-07-01T23:05:09-03:30";
}

void TestRecordMetadata::dates()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, expected);
    QCOMPARE(xmpDateTime(time), expected);
}

QTEST_APPLESS_MAIN(TestRecordMetadata)
#include "tst_recordmetadata.moc"

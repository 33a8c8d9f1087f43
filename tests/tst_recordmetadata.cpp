/*
 * Checks that recordXmp writes a packet from which readRecordSource gets the same facts back,
 * markup and accents included, and that readRecordSource finds that packet among other bytes,
 * turns down a packet that lacks a required fact or is cut or broken, and accepts one without the
 * maker's user and computer. sampleSource builds the facts and packetOf writes them with a title
 * full of markup characters, so every packet also exercises escaping. pdfaFacts checks the
 * PDF/A-1b identification and that the schema description names each custom property once, and
 * dates checks how xmpDateTime writes times and offsets.
 */
#include "TestSupport.h"

#include "print/RecordMetadata.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Only the log's path and modification time vary. The rest is fixed so that pdfaFacts can look for
// exact strings, such as the creation date with its offset.
RecordSource sampleSource(const QString &path, const QDateTime &modified)
{
    RecordSource source;
    source.log.path = path;
    source.log.size = 15'724'858;
    source.log.modified = modified;
    // A hash of a fixed text rather than of any file; packetScanning_data hashes the same text to
    // find its hex form in the packet.
    source.log.sha256 = QCryptographicHash::hash("the log", QCryptographicHash::Sha256);
    source.maker.program = QStringLiteral("quintara-report");
    source.maker.version = QStringLiteral("1.0.0.0");
    // An offset of 3600 seconds is why pdfaFacts expects the creation date to end in +01:00.
    source.madeAt = QDateTime(QDate(2026, 12, 14), QTime(15, 42, 51), Qt::OffsetFromUTC, 3600);
    source.maker.user = QStringLiteral("anna");
    source.maker.computer = QStringLiteral("lab-pc-3");
    return source;
}

// The title holds a double quote, angle brackets and an ampersand, which pdfaFacts finds escaped;
// madeAt also serves as the creation date.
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
    void maker_data();
    void maker();
    void recordWithoutMaker();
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
    // -5 * 3600 - 1800 is -19800 seconds, a negative offset with half an hour in it, which must
    // survive the write and the read.
    QTest::newRow("a Windows path, accented") << "C:\\Produzione\\Lotti più vecchi\\20231220.log"
                                              << QDateTime(QDate(2023, 12, 20), QTime(9, 12, 46), Qt::OffsetFromUTC,
                                                           -5 * 3600 - 1800);
}

void TestRecordMetadata::roundTrip()
{
    QFETCH(QString, path);
    QFETCH(QDateTime, modified);
    const RecordSource source = sampleSource(path, modified);
    // The packet is given alone, with no bytes around it; an empty optional would mean the facts
    // were not all found.
    const std::optional<RecordSource> read = readRecordSource(packetOf(source));
    QVERIFY(read);
    QCOMPARE(read->log.path, source.log.path);
    QCOMPARE(read->log.size, source.log.size);
    QCOMPARE(read->log.modified, source.log.modified);
    QCOMPARE(read->log.sha256, source.log.sha256);
    QCOMPARE(read->maker.program, source.maker.program);
    QCOMPARE(read->maker.version, source.maker.version);
    QCOMPARE(read->madeAt, source.madeAt);
    QCOMPARE(read->maker.user, source.maker.user);
    QCOMPARE(read->maker.computer, source.maker.computer);
}

void TestRecordMetadata::maker_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("computer");
    QTest::newRow("both") << "anna" << "lab-pc-3";
    QTest::newRow("neither known") << "" << "";
    QTest::newRow("the user alone") << "anna" << "";
    // A backslash, an accent, quotes and markup in the user must come back unchanged after
    // escaping.
    QTest::newRow("a Windows account, accented, markup") << "LAB\\Zoë \"<&>\"" << "LAB-PC-3.example.com";
}

void TestRecordMetadata::maker()
{
    QFETCH(QString, user);
    QFETCH(QString, computer);
    // The current time is enough, since only the maker's two fields are looked at here.
    RecordSource source = sampleSource(QStringLiteral("/logs/x.log"), QDateTime::currentDateTimeUtc());
    source.maker.user = user;
    source.maker.computer = computer;
    const QByteArray packet = packetOf(source);
    const std::optional<RecordSource> read = readRecordSource(packet);
    QVERIFY(read);
    QCOMPARE(read->maker.user, user);
    QCOMPARE(read->maker.computer, computer);
    // Written even when unknown: a record of today says so, where an old
    // one says nothing.
    QVERIFY(packet.contains("quintara:madeByUser="));
    QVERIFY(packet.contains("quintara:madeOnComputer="));
}

void TestRecordMetadata::recordWithoutMaker()
{
    // The packet of 20231220.log's record as it was written before records
    // named who made them: still a record, with the facts it has.
    QFile file(dataFile("20231220-record-without-user.xmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray packet = file.readAll();
    // Proves that the stored packet really lacks the attribute, so the test cannot pass on a file
    // that names its user.
    QVERIFY(!packet.contains("madeByUser"));
    const std::optional<RecordSource> read = readRecordSource(packet);
    QVERIFY(read);
    QCOMPARE(read->log.path, QStringLiteral("/tmp/lab/20231220.log"));
    QCOMPARE(read->log.size, qint64(124));
    QCOMPARE(read->log.sha256.toHex(), QByteArray("68db4d6991d7ab8668ba0619b314161eb5177800cb27d5f4dc3dc97170ed09ca"));
    QCOMPARE(read->maker.program, QStringLiteral("quintara-report"));
    QCOMPARE(read->madeAt, QDateTime(QDate(2026, 12, 15), QTime(4, 41, 15), Qt::UTC));
    // A missing user or computer reads back as a null string, not as some placeholder.
    QCOMPARE(read->maker.user, QString());
    QCOMPARE(read->maker.computer, QString());
}

void TestRecordMetadata::packetScanning_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("found");

    const QByteArray packet = packetOf(sampleSource(QStringLiteral("/logs/x.log"), QDateTime::currentDateTimeUtc()));
    // The length is passed explicitly because the literal contains a zero byte, where a plain C
    // string would end. The stray "<?x" makes the scanner pass over text that opens like a
    // processing instruction.
    const QByteArray binary("%PDF-1.4\n%\xE2\xE3\n1 0 obj\n<< /Length 9 >>\nstream\n\x00\x01\x02\xFF<?x\nendstream\n",
                            60);
    QTest::newRow("inside a PDF's bytes") << binary + packet + "\nendstream\nendobj\n%%EOF" << true;
    // Qt's own packet, without our facts, comes first in some files.
    const QByteArray plain = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                             "</x:xmpmeta><?xpacket end='w'?>";
    // The first packet lacks the facts, so the scanner must look on to the later one instead of
    // giving up.
    QTest::newRow("after a packet without the facts") << plain + binary + packet << true;
    QTest::newRow("no packet") << binary << false;
    QTest::newRow("a packet without the facts") << binary + plain << false;
    // Half the packet loses its closing part, so nothing must be found.
    QTest::newRow("cut off before its end") << binary + packet.left(packet.size() / 2) << false;
    QByteArray shortHash = packet;
    const QByteArray hex = QCryptographicHash::hash("the log", QCryptographicHash::Sha256).toHex();
    // A SHA-256 digest is 64 hex digits; keeping 40 of them has to make the packet be turned down.
    shortHash.replace(hex, hex.left(40));
    QTest::newRow("a hash of the wrong length") << shortHash << false;
    QByteArray noSize = packet;
    // Misspelling the attribute's name makes the log's size missing.
    noSize.replace("logSize=", "logSise=");
    QTest::newRow("a fact missing") << noSize << false;
    // Only who made it and where may be missing, as in older records.
    QByteArray noMaker = packet;
    // Both maker attributes are renamed; the packet is still found because only these two facts
    // are optional.
    noMaker.replace("quintara:madeByUser=", "quintara:madeBy=").replace("quintara:madeOnComputer=", "quintara:madeOn=");
    QTest::newRow("neither user nor computer") << noMaker << true;
    // A stray '<' inside the root element makes the XML unreadable, and reading must yield nothing
    // rather than partial facts.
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
    // Trimmed so that whitespace after the closing processing instruction does not matter.
    QVERIFY(xmp.trimmed().endsWith(QStringLiteral("<?xpacket end='w'?>")));
    QVERIFY(xmp.contains(QStringLiteral("pdfaid:part=\"1\"")));
    QVERIFY(xmp.contains(QStringLiteral("pdfaid:conformance=\"B\"")));
    QVERIFY(xmp.contains(QStringLiteral("xmp:CreateDate=\"2026-12-14T15:42:51+01:00\"")));
    QVERIFY(xmp.contains(QStringLiteral("xmp:CreatorTool=\"quintara-report\"")));
    QVERIFY(xmp.contains(QStringLiteral("pdf:Producer=\"Qt 6.4.2\"")));
    QVERIFY(xmp.contains(QStringLiteral(">A &quot;title&quot; &lt;&amp;&gt;</rdf:li>")));
    QVERIFY(xmp.contains(QStringLiteral("<pdfaSchema:prefix>quintara</pdfaSchema:prefix>")));
    // PDF/A-1 wants every property of a namespace of ours described, and
    // the description names each once.
    QStringList used;
    // The leading space matches attributes only, not text such as the prefix element's content.
    const QRegularExpression attribute(QStringLiteral(" quintara:(\\w+)="));
    for (const QRegularExpressionMatch &match : attribute.globalMatch(xmp))
        used << match.captured(1);
    QStringList described;
    const QRegularExpression name(QStringLiteral("<pdfaProperty:name>(\\w+)</pdfaProperty:name>"));
    for (const QRegularExpressionMatch &match : name.globalMatch(xmp))
        described << match.captured(1);
    // Nine attributes of our namespace are written, two of them the maker's, even when empty.
    QCOMPARE(used.size(), 9);
    QVERIFY(used.contains(QStringLiteral("madeByUser")) && used.contains(QStringLiteral("madeOnComputer")));
    used.sort();
    described.sort();
    // Equal sorted lists mean each property used is described once: a missing, extra or doubled
    // description would make them differ.
    QCOMPARE(described, used);
    // Counts over the whole packet, so six properties, of every schema described, have the Text
    // value type.
    QCOMPARE(xmp.count(QStringLiteral("<pdfaProperty:valueType>Text</pdfaProperty:valueType>")), 6);
    // Every namespace is declared where XMP readers look for it, on the
    // description that uses it, never made up by the writer.
    QVERIFY(!xmp.contains(QStringLiteral("xmlns:n1")));
}

void TestRecordMetadata::dates_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("expected");
    // The 999 milliseconds are dropped and UTC is written +00:00, not Z.
    QTest::newRow("UTC") << QDateTime(QDate(2023, 12, 20), QTime(9, 12, 46, 999), Qt::UTC)
                         << "2023-12-20T09:12:46+00:00";
    QTest::newRow("east") << QDateTime(QDate(2023, 7, 1), QTime(0, 0), Qt::OffsetFromUTC, 2 * 3600)
                          << "2023-07-01T00:00:00+02:00";
    // -12600 seconds is three and a half hours west, written -03:30 with its minutes.
    QTest::newRow("west, half an hour") << QDateTime(QDate(2023, 7, 1), QTime(23, 5, 9), Qt::OffsetFromUTC, -12600)
                                        << "2023-07-01T23:05:09-03:30";
}

void TestRecordMetadata::dates()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, expected);
    // Each expected string keeps the date's own offset, so xmpDateTime must not convert the time
    // to UTC or to local time.
    QCOMPARE(xmpDateTime(time), expected);
}

// Runs without an application object, since nothing here translates text or needs an event loop.
QTEST_APPLESS_MAIN(TestRecordMetadata)
#include "tst_recordmetadata.moc"

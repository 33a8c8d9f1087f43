#include "core/Sha256.h"

#include <QtTest>

// The digests are the published test vectors, so the hash is checked against
// SHA-256 itself rather than against another implementation.
class TestSha256 : public QObject
{
    Q_OBJECT

private slots:
    void digest_data();
    void digest();
    void resultLeavesTheHashGoing();
};

void TestSha256::digest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chunk");  // bytes added at a time; 0: all at once
    QTest::addColumn<QByteArray>("expected");

    const QByteArray empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    const QByteArray abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    // 56 bytes: the length no longer fits in the first block's padding.
    const QByteArray twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const QByteArray twoBlocksDigest = "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
    const QByteArray million(1'000'000, 'a');
    const QByteArray millionDigest = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

    QTest::newRow("empty") << QByteArray() << 0 << empty;
    QTest::newRow("abc") << QByteArray("abc") << 0 << abc;
    QTest::newRow("abc byte by byte") << QByteArray("abc") << 1 << abc;
    QTest::newRow("two blocks") << twoBlocks << 0 << twoBlocksDigest;
    QTest::newRow("two blocks in 7-byte pieces") << twoBlocks << 7 << twoBlocksDigest;
    QTest::newRow("a million a") << million << 0 << millionDigest;
    // Pieces that end inside a 64-byte block, on its end and past it.
    QTest::newRow("a million a by 63") << million << 63 << millionDigest;
    QTest::newRow("a million a by 64") << million << 64 << millionDigest;
    QTest::newRow("a million a by 65537") << million << 65537 << millionDigest;
}

void TestSha256::digest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, chunk);
    QFETCH(QByteArray, expected);

    if (chunk == 0) {
        QCOMPARE(Sha256::hash(bytes).toHex(), expected);
        return;
    }
    Sha256 hash;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        hash.addData(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(chunk, bytes.size() - at)));
    const QByteArray result = hash.result();
    QCOMPARE(result.size(), Sha256::Size);
    QCOMPARE(result.toHex(), expected);
}

void TestSha256::resultLeavesTheHashGoing()
{
    // A record's check takes the digest of the bytes it names, then goes on
    // to the whole file's.
    Sha256 hash;
    hash.addData("ab");
    QCOMPARE(hash.result().toHex(), Sha256::hash("ab").toHex());
    QCOMPARE(hash.result().toHex(), Sha256::hash("ab").toHex());
    hash.addData("c");
    QCOMPARE(hash.result().toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

QTEST_GUILESS_MAIN(TestSha256)
#include "tst_sha256.moc"

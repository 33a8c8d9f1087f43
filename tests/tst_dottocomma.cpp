/*
 * Checks that dotToComma turns every '.' into ',' and leaves every other character as it is,
 * including those beyond Latin-1. It tests two forms: one returns a copy and must leave its
 * argument unchanged, and the other writes into a buffer the caller provides.
 */
#include "core/LogDecimals.h"

#include <QtTest>

#include <vector>

class TestDotToComma : public QObject
{
    Q_OBJECT

private slots:
    void dotToComma_data();
    void dotToComma();
};

void TestDotToComma::dotToComma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("copy");
    QTest::newRow("points and a comma") << "1.2.3,4" << "1,2,3,4";
    QTest::newRow("a field of the log") << "025.5" << "025,5";
    QTest::newRow("nothing to change") << " -7e3" << " -7e3";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("beyond Latin-1") << "\u20AC.\u00E8" << "\u20AC,\u00E8";
}

void TestDotToComma::dotToComma()
{
    QFETCH(QString, text);
    QFETCH(QString, copy);
    const QString original = text;
    QCOMPARE(::dotToComma(text), copy);
    QCOMPARE(text, original);
    // Into a buffer of the caller's: the same characters, nothing past them.
    std::vector<char16_t> buffer(size_t(text.size()) + 1, u'#');
    ::dotToComma(QStringView(text), buffer.data());
    // The buffer has one extra '#' at its end. Finding that '#' intact shows the writer stopped
    // after exactly text.size() characters.
    QCOMPARE(QStringView(buffer.data(), text.size()), QStringView(copy));
    QCOMPARE(buffer.back(), u'#');
}

QTEST_APPLESS_MAIN(TestDotToComma)
#include "tst_dottocomma.moc"

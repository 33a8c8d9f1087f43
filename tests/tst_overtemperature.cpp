// The over-temperature rule on its own; the grid, the report and the run
// summary check the same cases (TestSupport.h) where they show it, and
// every exact limit between set points 0.0 and 999.9.
#include "TestSupport.h"

#include "core/OverTemperature.h"

#include <QtTest>

#include <memory>

class TestOverTemperature : public QObject
{
    Q_OBJECT

private slots:
    void overTemperatureRule_data();
    void overTemperatureRule();
    void exactLimits_data();
    void exactLimits();
    void reachesSetPoint_data();
    void reachesSetPoint();
};

void TestOverTemperature::overTemperatureRule_data()
{
    addOverTemperatureRows();
}

void TestOverTemperature::overTemperatureRule()
{
    QFETCH(bool, running);
    QFETCH(double, temperature);
    QFETCH(double, setPoint);
    QFETCH(OverTemperature, level);
    QFETCH(QString, colour);
    QCOMPARE(overTemperature(running, temperature, setPoint), level);
    QCOMPARE(QString(overTemperatureColour(level)), colour);
}

void TestOverTemperature::exactLimits_data()
{
    addLimitRows();
}

void TestOverTemperature::exactLimits()
{
    QFETCH(int, limit);
    QFETCH(int, tenthsBeyond);
    QFETCH(OverTemperature, level);
    for (const LimitPair &pair : limitPairs(limit, tenthsBeyond)) {
        const OverTemperature found = overTemperature(true, pair.temperature, pair.setPoint);
        if (found == level)
            continue;
        // QTest::toString hands over a buffer the caller frees; building the
        // message only on a miss keeps a sweep of thousands of pairs cheap.
        const std::unique_ptr<char[]> name(toString(found));
        QFAIL(qPrintable(QStringLiteral("%1 at set point %2: %3")
                             .arg(pair.temperature, 0, 'f', 1)
                             .arg(pair.setPoint, 0, 'f', 1)
                             .arg(QString::fromLatin1(name.get()))));
    }
}

void TestOverTemperature::reachesSetPoint_data()
{
    // Values as written; the test stores them as the parser does.
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("setPoint");
    QTest::addColumn<bool>("reaches");

    QTest::newRow("exactly at it") << 115.0 << 115.0 << true;
    // 62.3 has no exact single; both images are the same one.
    QTest::newRow("at it, no exact single") << 62.3 << 62.3 << true;
    QTest::newRow("a tenth below") << 114.9 << 115.0 << false;
    // The images of 84.999 and 85 differ by a little less than a thousandth.
    QTest::newRow("a thousandth below") << 84.999 << 85.0 << false;
    QTest::newRow("a thousandth above") << 85.001 << 85.0 << true;
    QTest::newRow("far above") << 130.0 << 115.0 << true;
    QTest::newRow("negative, at it") << -8.2 << -8.2 << true;
    QTest::newRow("negative, below") << -8.3 << -8.2 << false;
}

void TestOverTemperature::reachesSetPoint()
{
    QFETCH(double, temperature);
    QFETCH(double, setPoint);
    QFETCH(bool, reaches);
    QCOMPARE(::reachesSetPoint(double(float(temperature)), double(float(setPoint))), reaches);
}

QTEST_GUILESS_MAIN(TestOverTemperature)
#include "tst_overtemperature.moc"

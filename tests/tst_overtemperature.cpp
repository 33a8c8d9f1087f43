// The over-temperature rule on its own; the grid, the report and the run
// summary check the same cases (TestSupport.h) where they show it.
#include "TestSupport.h"

#include "core/OverTemperature.h"

#include <QtTest>

class TestOverTemperature : public QObject
{
    Q_OBJECT

private slots:
    void overTemperatureRule_data();
    void overTemperatureRule();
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

QTEST_GUILESS_MAIN(TestOverTemperature)
#include "tst_overtemperature.moc"

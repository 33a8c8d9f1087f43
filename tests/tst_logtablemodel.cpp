#include "TestSupport.h"

#include "core/LogTable.h"
#include "core/OverTemperature.h"
#include "ui/LogTableModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

void fill(LogTable &table)
{
    table.Open();
    const struct { bool stato; int fase; double t; double sp; bool heater; } rows[] = {
        {true, 1, 62.5, 60.0, true},
        {false, 0, 1234.56, 0.0, false},
        {true, 2, -3.5, 85.0, true},
        {true, 1, 20.0, 60.0, false},
    };
    qint64 time = ((10 * 60) * 60 + 0) * qint64(1000);
    for (const auto &row : rows) {
        LogRecord r;
        r.stato = row.stato;
        r.fase = qint16(row.fase);
        r.temperatura = row.t;
        r.setPoint = row.sp;
        r.heater = row.heater;
        time += 1000;
        table.Append(r, time);
    }
}

QStringList column(const LogTableModel &model, int column)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, column).data().toString();
    return values;
}

} // namespace

class TestLogTableModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void detachedShowsNothing();
    void attachedShowsEveryRecord();
    void commaLocale();
    void readOnly();
    void sortingLeavesTableOrder();
    void rowBackground_data();
    void rowBackground();
};

void TestLogTableModel::detachedShowsNothing()
{
    LogTable table;
    fill(table);
    LogTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    model.setDataSet(borrowed(table));
    QCOMPARE(model.rowCount(), 4);
    model.setDataSet(nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 7);
}

void TestLogTableModel::attachedShowsEveryRecord()
{
    LogTable table;
    fill(table);
    LogTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDataSet(borrowed(table));

    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Run"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Fase"));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Temperatura"));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("SetPoint"));
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Riscald."));

    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(column(model, LogTableModel::Time), QStringList({"10:00:01", "10:00:02", "10:00:03", "10:00:04"}));
    QCOMPARE(column(model, LogTableModel::Fase), QStringList({"1", "0", "2", "1"}));
    QCOMPARE(column(model, LogTableModel::Temperatura),
             QStringList({"62.5 °C", "1,234.6 °C", "-3.5 °C", "20.0 °C"}));
    QCOMPARE(column(model, LogTableModel::SetPoint), QStringList({"60.0 °C", "0.0 °C", "85.0 °C", "60.0 °C"}));
    QCOMPARE(model.index(0, LogTableModel::Stato).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(1, LogTableModel::Stato).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model.index(3, LogTableModel::Heater).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model.index(0, LogTableModel::Temperatura).data(Qt::EditRole).toDouble(), 62.5);
}

void TestLogTableModel::commaLocale()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    LogTable table;
    fill(table);
    LogTableModel model;
    model.setDataSet(borrowed(table));
    QCOMPARE(column(model, LogTableModel::Temperatura),
             QStringList({"62,5 °C", "1.234,6 °C", "-3,5 °C", "20,0 °C"}));
}

void TestLogTableModel::readOnly()
{
    LogTable table;
    fill(table);
    LogTableModel model;
    model.setDataSet(borrowed(table));
    for (int c = 0; c < model.columnCount(); ++c) {
        const Qt::ItemFlags flags = model.flags(model.index(0, c));
        QVERIFY(!(flags & Qt::ItemIsEditable));
        QVERIFY(!(flags & Qt::ItemIsUserCheckable));
        QVERIFY(!model.setData(model.index(0, c), QStringLiteral("99")));
    }
    QCOMPARE(table.record(0).temperatura, 62.5);
}

void TestLogTableModel::sortingLeavesTableOrder()
{
    LogTable table;
    fill(table);
    LogTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDataSet(borrowed(table));

    model.sort(LogTableModel::Temperatura, Qt::DescendingOrder);
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"2", "1", "4", "3"}));
    QCOMPARE(table.record(0).temperatura, 62.5);  // the table itself is untouched

    model.sort(LogTableModel::Fase, Qt::AscendingOrder);  // stable: equal phases keep table order
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"2", "1", "4", "3"}));

    model.sort(LogTableModel::RecId, Qt::AscendingOrder);
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"1", "2", "3", "4"}));

    // A sort survives a reload.
    model.sort(LogTableModel::Temperatura, Qt::AscendingOrder);
    model.setDataSet(nullptr);
    model.setDataSet(borrowed(table));
    QCOMPARE(column(model, LogTableModel::RecId), QStringList({"3", "4", "1", "2"}));
}

void TestLogTableModel::rowBackground_data()
{
    addOverTemperatureRows();
}

void TestLogTableModel::rowBackground()
{
    QFETCH(bool, stato);
    QFETCH(double, temperatura);
    QFETCH(double, setPoint);
    QFETCH(QString, colour);
    LogTable table;
    table.Open();
    LogRecord record;
    record.stato = stato;
    record.fase = 1;
    record.temperatura = double(float(temperatura));  // as the parser stores it
    record.setPoint = double(float(setPoint));
    record.heater = true;
    table.Append(record, 0);
    LogTableModel model;
    model.setDataSet(borrowed(table));
    // Without a hook the view keeps its own background.
    for (int column = 0; column < model.columnCount(); ++column)
        QVERIFY(!model.index(0, column).data(Qt::BackgroundRole).isValid());

    // The hook the window sets (TFQuintara::gtvLogDataCustomDrawCell): the
    // shared rule's colour, or none.
    model.setRowBackground([](const LogRecord &r) {
        const QLatin1String name = overTemperatureColour(overTemperature(r.stato, r.temperatura, r.setPoint));
        return name.isEmpty() ? QColor() : QColor(name);
    });
    for (int column = 0; column < model.columnCount(); ++column) {
        const QVariant background = model.index(0, column).data(Qt::BackgroundRole);
        if (colour.isEmpty())
            QVERIFY2(!background.isValid(), qPrintable(QStringLiteral("column %1").arg(column)));
        else
            QCOMPARE(background.value<QColor>(), QColor(colour));
    }
}

QTEST_MAIN(TestLogTableModel)
#include "tst_logtablemodel.moc"

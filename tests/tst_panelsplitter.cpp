// The splitter between the chart and the grid: the width rule, and a drag
// in the window.
#include "MainWindowSupport.h"

#include "ui/PanelSplitter.h"

#include <QFrame>
#include <QtTest>

class TestPanelSplitter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void splitterRule_data();
    void splitterRule();
    void splitterDrag();
};

void TestPanelSplitter::initTestCase()
{
    QVERIFY(prepareApplication());
}

void TestPanelSplitter::splitterRule_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("width");
    QTest::newRow("fits") << 500 << 1000 << 500;
    QTest::newRow("too wide: leaves 30 for the chart") << 1200 << 1000 << 1000;
    QTest::newRow("31 stays open") << 31 << 1000 << 31;
    QTest::newRow("30 closes") << 30 << 1000 << 0;
    QTest::newRow("1 closes") << 1 << 1000 << 0;
    QTest::newRow("no room at all") << 300 << 20 << 0;
}

void TestPanelSplitter::splitterRule()
{
    QFETCH(int, requested);
    QFETCH(int, maximum);
    QFETCH(int, width);
    QCOMPARE(PanelSplitter::resolveWidth(requested, maximum), width);
}

void TestPanelSplitter::splitterDrag()
{
    QPointer<MainWindow> window = startWindow({});
    QVERIFY(waitIdle(window));
    auto *splitter = window->findChild<PanelSplitter *>(QStringLiteral("splitter"));
    auto *grid = window->findChild<QFrame *>(QStringLiteral("gridPanel"));
    QCOMPARE(grid->width(), 422);

    // Drag 100 px to the left: the grid grows only when the button is released.
    const QPoint start(1, splitter->height() / 2);
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x() - 100, start.y()),
                     splitter->mapToGlobal(QPointF(start.x() - 100, start.y())), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(splitter, &move);
    QCOMPARE(grid->width(), 422);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(start.x() - 100, start.y()));
    QTRY_COMPARE(grid->width(), 522);

    // Escape during a drag leaves the width as it was.
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QTest::keyClick(splitter, Qt::Key_Escape);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(start.x() + 300, start.y()));
    QCOMPARE(grid->width(), 522);

    // Dragged to 30 px or less, the grid closes.
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(start.x() + 495, start.y()));
    QTRY_COMPARE(grid->width(), 0);
    closeWindow(window);
}

QTEST_MAIN(TestPanelSplitter)
#include "tst_panelsplitter.moc"

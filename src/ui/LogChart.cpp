#include "ui/LogChart.h"

#include "chart/ChartPainter.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

// A screen reader announces a plain widget as a bare area; the chart's own
// role lets it say what the widget is.
QAccessibleInterface *chartAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(LogChart::staticMetaObject.className()) || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Chart);
}

} // namespace

LogChart::LogChart(QWidget *parent)
    : QWidget(parent)
{
    [[maybe_unused]] static const bool roleKnown = (QAccessible::installFactory(chartAccessible), true);
    // The chart shares a resizable pane and may be squeezed to nothing.
    setMinimumSize(0, 0);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_chart, &Chart::changed, this, qOverload<>(&QWidget::update));
}

LogChart::~LogChart() = default;

QImage LogChart::renderToImage() const
{
    return m_chart.renderToImage(size(), devicePixelRatioF());
}

void LogChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ChartPainter(painter, m_chart).paint(rect());
}

#include "ui/LogChart.h"

#include "chart/ChartPainter.h"

#include <QPainter>

LogChart::LogChart(QWidget *parent)
    : QWidget(parent)
{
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

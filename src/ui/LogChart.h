#pragma once

#include "chart/Chart.h"

#include <QImage>
#include <QWidget>

// The chart of a run on screen: a widget that shows a Chart and redraws it
// whenever its ranges change; the chart itself is model().
class LogChart : public QWidget
{
    Q_OBJECT

public:
    explicit LogChart(QWidget *parent = nullptr);
    ~LogChart() override;

    Chart &model() { return m_chart; }
    const Chart &model() const { return m_chart; }

    // The chart at the widget's current size, in the pixels of its screen.
    QImage renderToImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Chart m_chart;
};

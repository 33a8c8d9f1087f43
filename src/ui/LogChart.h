#pragma once

#include "chart/Chart.h"

#include <QImage>
#include <QWidget>

// The chart of a run on screen: a widget that shows a Chart and redraws it
// whenever its ranges change. The chart's operations that the window uses
// are offered here under their own names; everything else is on model().
class LogChart : public QWidget
{
    Q_OBJECT

public:
    explicit LogChart(QWidget *parent = nullptr);
    ~LogChart() override;

    Chart &model() { return m_chart; }
    const Chart &model() const { return m_chart; }

    qsizetype seriesCount() const { return m_chart.seriesCount(); }
    ChartSeries *series(qsizetype index) const { return m_chart.series(index); }
    ChartSeries *GetSerieByName(const QString &name) const { return m_chart.GetSerieByName(name); }

    // The last EndUpdate of a bracket also schedules a repaint.
    void BeginUpdate() { m_chart.BeginUpdate(); }
    void EndUpdate() { m_chart.EndUpdate(); }
    bool IsUpdating() const { return m_chart.IsUpdating(); }

    double yMin() const { return m_chart.yMin(); }
    double yMax() const { return m_chart.yMax(); }
    QStringList yAxisLabels() const { return m_chart.yAxisLabels(); }

    // The chart at the widget's current size, in the pixels of its screen.
    QImage renderToImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Chart m_chart;
};

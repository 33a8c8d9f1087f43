#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// An individuals chart as paper shows it: the values of the runs in time
// order joined by a thin line, the centre line solid, the control limits
// dashed and named, the runs' start dates along the time axis. A point
// beyond a limit is a filled black diamond and a point in a run of eight
// on one side a hollow square, so that both read on a grey copy; the key
// under the chart says so.
struct ControlChartPicture
{
    enum Flag { BeyondLimit = 1, InRunOfEight = 2 };

    QString title;
    QString unit;                  // of the values, for the axis
    std::vector<double> values;
    std::vector<int> flags;        // Flag bits, one entry per value
    QStringList dates;             // the runs' start dates, one per value
    double centre = 0;
    double upper = 0;
    double lower = 0;
    QString centreText;            // "mean", the limits' names, the key's words: in the reader's language
    QString upperText;
    QString lowerText;
    QString beyondText;
    QString runText;
    int decimals = 1;              // of the values and limits as shown
    QString decimalSeparator = QStringLiteral(".");
};

// Draws chart in rect, title included.
void drawControlChart(QPainter &painter, const QRectF &rect, const ControlChartPicture &chart);

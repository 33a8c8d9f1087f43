#pragma once

#include "core/DisplayFormat.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <memory>
#include <vector>

class LogTable;
struct LogRecord;

// The grid's view of the log table (the data source dsLogData). Detached, it
// shows no rows; attached to a finished table, which it shares, it shows
// every record. Sorting by a column only orders
// the rows on screen: the table keeps its own order.
class LogTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { RecId, Time, Stato, Fase, Temperatura, SetPoint, Heater, ColumnCount };

    explicit LogTableModel(QObject *parent = nullptr);

    // DataSet = table, or nothing (nullptr). Attaching reloads all records.
    void setDataSet(std::shared_ptr<const LogTable> table);
    bool isAttached() const { return m_table != nullptr; }

    // Picks a row's background (Qt::BackgroundRole) from its record; an
    // invalid colour leaves the view's own.
    using RowBackground = std::function<QColor(const LogRecord &record)>;
    void setRowBackground(RowBackground rowBackground) { m_rowBackground = std::move(rowBackground); }

    // The table index of the record shown at row, and the row that shows
    // the record at a table index (-1 when none does).
    qsizetype recordIndex(int row) const;
    int rowOfRecord(qsizetype record) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void applySort();

    std::shared_ptr<const LogTable> m_table;
    RowBackground m_rowBackground;
    RegionalFormat m_format;
    std::vector<qint32> m_order;  // row -> record index; empty: table order
    int m_sortColumn = RecId;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

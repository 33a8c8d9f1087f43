#pragma once

#include "core/DisplayFormat.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <vector>

class LogTable;
struct LogRecord;

// The grid's view of the log table (the data source dsLogData). Detached, it
// shows no rows and reads nothing from the table, which a worker may then be
// reading; attached, it shows every record. Sorting by a column only orders
// the rows on screen: the table keeps its own order.
class LogTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { RecId, Time, Stato, Fase, Temperatura, SetPoint, Heater, ColumnCount };

    explicit LogTableModel(const LogTable &table, QObject *parent = nullptr);

    // DataSet = tbLogData (true) or nothing (false). Attaching reloads all
    // records.
    void setAttached(bool attached);
    bool isAttached() const { return m_attached; }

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

    const LogTable &m_table;
    RowBackground m_rowBackground;
    RegionalFormat m_format;
    std::vector<qint32> m_order;  // row -> record index; empty: table order
    bool m_attached = false;
    int m_sortColumn = RecId;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

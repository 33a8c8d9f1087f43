#pragma once

#include "core/DisplayFormat.h"

#include <QAbstractTableModel>
#include <QColor>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class LogTable;
struct LogRecord;

// The grid's view of the log table (the data source m_model). Detached, it
// shows no rows; attached to a finished table, which it shares, it shows
// every record. Sorting by a column only orders
// the rows on screen: the table keeps its own order.
//
// Running out of memory for the order of the rows does no harm: attaching
// throws std::bad_alloc, with the model as it was, and a sort that fails
// leaves the rows as they were.
class LogTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { RecId, Time, Running, Phase, Temperature, SetPoint, Heater, ColumnCount };

    explicit LogTableModel(QObject *parent = nullptr);

    // The table shown, or nothing (nullptr). Attaching reloads all records,
    // in the order of the last sort.
    void setTable(std::shared_ptr<const LogTable> table);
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
    // Qt calls this from its handling of a header click and lets no exception
    // through: a sort that fails emits sortFailed instead.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The order the rows are in.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

signals:
    // A sort could not be made (its memory was not there, as a rule); the
    // rows, sortColumn() and sortOrder() are as they were.
    void sortFailed(const std::exception_ptr &error);

private:
    bool reversed() const;
    std::vector<int> rowsOfRecords(const std::vector<qsizetype> &records) const;

    std::shared_ptr<const LogTable> m_table;
    RowBackground m_rowBackground;
    RegionalFormat m_format;
    // row -> record index; empty: the table's order, or its reverse (RecId
    // descending), which need no list.
    std::vector<qint32> m_order;
    int m_sortColumn = RecId;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// The background the window gives a grid row: the over-temperature colour of
// a running record, or none.
QColor overTemperatureRowColour(const LogRecord &record);

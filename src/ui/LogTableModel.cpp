/*
 * Presents a shared, read-only LogTable as a grid of seven columns. It can sort the rows without
 * changing the table. m_order maps each row to a record index. It stays empty for the table's own
 * order and for its reverse (RecId descending), which recordIndex and rowOfRecord compute
 * arithmetically instead. setTable and sort both build the new order before telling the views
 * anything, so a failure leaves the model unchanged. When sorting, the rows held by persistent
 * indexes are mapped through record indexes, from the old order to the new one.
 */
#include "ui/LogTableModel.h"

#include "core/LogTable.h"
#include "core/OverTemperature.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// The record index of each row sorted by column; empty for RecId, whose
// orders need no list.
std::vector<qint32> sortedOrder(const LogTable &table, int column, Qt::SortOrder order)
{
    if (column == LogTableModel::RecId)
        return {};
    // The count is capped so that every record index fits in a qint32 entry; records past the cap
    // are left out of the list.
    const qsizetype n = std::min<qsizetype>(table.recordCount(), std::numeric_limits<qint32>::max());
    std::vector<qint32> rows(static_cast<size_t>(n));
    std::iota(rows.begin(), rows.end(), 0);
    const LogRecords &records = table.records();
    // Each key is read as a double, so booleans compare as 0 and 1: in ascending order, records
    // that are not running come first.
    const auto key = [column, &records](qint32 i) -> double {
        const LogRecord &r = records[i];
        switch (column) {
        case LogTableModel::Time: return r.timeMs;
        case LogTableModel::Running: return r.running;
        case LogTableModel::Phase: return r.phase;
        case LogTableModel::Temperature: return r.temperature;
        case LogTableModel::SetPoint: return r.setPoint;
        case LogTableModel::Heater: return r.heater;
        }
        // Only a column outside the switch gets here; using the index as its key keeps the table's
        // order.
        return i;
    };
    // Stable, so equal values keep the table's order. Its buffer is
    // optional: without the memory for one it sorts in place, more slowly.
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), [&](qint32 a, qint32 b) { return key(a) < key(b); });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](qint32 a, qint32 b) { return key(a) > key(b); });
    return rows;
}

} // namespace

LogTableModel::LogTableModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void LogTableModel::setTable(std::shared_ptr<const LogTable> table)
{
    // Whatever may run out of memory is done before the reset begins, so
    // that a failure leaves the model, and its views, as they were.
    std::vector<qint32> order;
    // Detaching keeps the previous format, since no rows will be shown with it.
    RegionalFormat format = m_format;
    if (table) {
        // Separators are read when the records are loaded, as the grid would.
        format = RegionalFormat::fromLocale(QLocale());
        // The stored sort column and order are applied, so a newly attached table appears sorted
        // as the user last chose.
        order = sortedOrder(*table, m_sortColumn, m_sortOrder);
    }
    beginResetModel();
    m_table = std::move(table);
    m_order = std::move(order);
    m_format = std::move(format);
    endResetModel();
}

bool LogTableModel::reversed() const
{
    // This is only true when no list exists. A sorted column with a non-empty list is never
    // treated as reversed.
    return m_order.empty() && m_sortColumn == RecId && m_sortOrder == Qt::DescendingOrder;
}

qsizetype LogTableModel::recordIndex(int row) const
{
    if (!m_order.empty())
        return m_order[size_t(row)];
    // With 5 rows reversed, row 0 shows record 4 and row 4 shows record 0; the mapping is its own
    // inverse.
    return reversed() ? rowCount() - 1 - row : row;
}

int LogTableModel::rowOfRecord(qsizetype record) const
{
    if (record < 0 || record >= rowCount())
        return -1;
    if (m_order.empty())
        return int(reversed() ? rowCount() - 1 - record : record);
    // This is a linear search over the order, O(n) for each lookup; rowsOfRecords does the batched
    // lookup.
    const auto at = std::find(m_order.cbegin(), m_order.cend(), qint32(record));
    return at == m_order.cend() ? -1 : int(at - m_order.cbegin());
}

// With no list, each record is mapped arithmetically. Otherwise the request positions are sorted
// by record, and each row is found with a binary search: O(k log k + n log k). Duplicates are
// covered by the inner loop. For records {7, 3, 7}, byRecord is [1, 0, 2], and the row that shows
// record 7 fills positions 0 and 2. Records that no row shows stay -1.
std::vector<int> LogTableModel::rowsOfRecords(const std::vector<qsizetype> &records) const
{
    std::vector<int> rows(records.size(), -1);
    if (m_order.empty() || records.empty()) {
        for (size_t i = 0; i < records.size(); ++i)
            rows[i] = rowOfRecord(records[i]);
        return rows;
    }
    // One pass over the order finds them all: the few records asked for are
    // looked up in it, rather than every record in a list of rows.
    std::vector<size_t> byRecord(records.size());
    std::iota(byRecord.begin(), byRecord.end(), size_t(0));
    std::sort(byRecord.begin(), byRecord.end(), [&](size_t a, size_t b) { return records[a] < records[b]; });
    const auto lower = [&](size_t i, qsizetype record) { return records[i] < record; };
    for (size_t row = 0; row < m_order.size(); ++row) {
        for (auto at = std::lower_bound(byRecord.cbegin(), byRecord.cend(), qsizetype(m_order[row]), lower);
             at != byRecord.cend() && records[*at] == m_order[row]; ++at)
            rows[*at] = int(row);
    }
    return rows;
}

int LogTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_table)
        return 0;
    // Qt counts rows in int, so a larger table shows only its first INT_MAX rows.
    return int(std::min<qsizetype>(m_table->recordCount(), std::numeric_limits<int>::max()));
}

int LogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogTableModel::data(const QModelIndex &index, int role) const
{
    // A detached model answers no role for any index.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_table)
        return {};
    const qsizetype record = recordIndex(index.row());
    if (record >= m_table->recordCount())
        return {};
    const LogRecord &r = m_table->record(record);
    const int column = index.column();

    if (role == Qt::EditRole) {
        // The raw values, for code that reads the row rather than its text.
        switch (column) {
        // The shown id comes from LogTable::recordId, which is not necessarily the index itself.
        case RecId: return LogTable::recordId(record);
        case Time: return r.timeMs;
        case Running: return r.running;
        case Phase: return int(r.phase);
        case Temperature: return r.temperature;
        case SetPoint: return r.setPoint;
        case Heater: return r.heater;
        }
        return {};
    }
    // Running and Heater have no display text; they appear only through CheckStateRole.
    if (role == Qt::DisplayRole) {
        switch (column) {
        case RecId: return LogTable::recordId(record);
        case Time: return formatTimeOfDay(r.timeMs, m_format);
        case Phase: return int(r.phase);
        case Temperature: return formatCelsius(r.temperature, m_format);
        case SetPoint: return formatCelsius(r.setPoint, m_format);
        }
        return {};
    }
    if (role == Qt::CheckStateRole) {
        if (column == Running)
            return r.running ? Qt::Checked : Qt::Unchecked;
        if (column == Heater)
            return r.heater ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // One callback result colours every cell in the row; an invalid colour returns an empty
    // variant so the view keeps its own background.
    if (role == Qt::BackgroundRole) {
        if (!m_rowBackground)
            return {};
        const QColor colour = m_rowBackground(r);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        if (column == Phase || column == Temperature || column == SetPoint)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (column == Running || column == Heater)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case RecId: return QStringLiteral("RecId");
    case Time: return QStringLiteral("Time");
    case Running: return QStringLiteral("Run");
    case Phase: return QStringLiteral("Fase");
    case Temperature: return QStringLiteral("Temperatura");
    case SetPoint: return QStringLiteral("SetPoint");
    case Heater: return QStringLiteral("Riscald.");
    }
    return {};
}

Qt::ItemFlags LogTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only: selectable, never editable or checkable by the user.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void LogTableModel::sort(int column, Qt::SortOrder order)
{
    // Out-of-range columns are ignored.
    if (column < 0 || column >= ColumnCount)
        return;
    // Detached, the choice is only remembered, and setTable applies it on the next attach.
    if (!m_table) {
        m_sortColumn = column;
        m_sortOrder = order;
        return;
    }
    // The new order is made before the views hear of a change: a sort
    // without the memory for it changes nothing.
    std::vector<qint32> sorted;
    try {
        sorted = sortedOrder(*m_table, column, order);
    } catch (...) {
        // Any exception, not only a lack of memory, is reported through the signal; nothing in the
        // model has changed yet.
        emit sortFailed(std::current_exception());
        return;
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent rows are turned into record indexes here, while m_order still holds the old
    // order; after the assignment below, recordIndex would read the new one.
    const QModelIndexList before = persistentIndexList();
    std::vector<qsizetype> records;
    records.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        records.push_back(recordIndex(index.row()));

    m_order = std::move(sorted);
    m_sortColumn = column;
    m_sortOrder = order;

    const std::vector<int> rows = rowsOfRecords(records);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rows[size_t(i)], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QColor overTemperatureRowColour(const LogRecord &record)
{
    // An empty colour name means no over-temperature colour, and becomes an invalid QColor.
    const QLatin1String colour =
        overTemperatureColour(overTemperature(record.running, record.temperature, record.setPoint));
    return colour.isEmpty() ? QColor() : QColor(colour);
}

#include "ui/LogTableModel.h"

#include "core/LogTable.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

LogTableModel::LogTableModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void LogTableModel::setDataSet(std::shared_ptr<const LogTable> table)
{
    beginResetModel();
    m_table = std::move(table);
    m_order.clear();
    if (m_table) {
        // Separators are read when the records are loaded, as the grid would.
        m_format = RegionalFormat::fromLocale(QLocale());
        applySort();
    }
    endResetModel();
}

qsizetype LogTableModel::recordIndex(int row) const
{
    return m_order.empty() ? row : m_order[size_t(row)];
}

int LogTableModel::rowOfRecord(qsizetype record) const
{
    if (record < 0 || record >= rowCount())
        return -1;
    if (m_order.empty())
        return int(record);
    const auto at = std::find(m_order.cbegin(), m_order.cend(), qint32(record));
    return at == m_order.cend() ? -1 : int(at - m_order.cbegin());
}

int LogTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_table)
        return 0;
    return int(std::min<qsizetype>(m_table->RecordCount(), std::numeric_limits<int>::max()));
}

int LogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_table)
        return {};
    const qsizetype record = recordIndex(index.row());
    if (record >= m_table->RecordCount())
        return {};
    const LogRecord &r = m_table->record(record);
    const int column = index.column();

    if (role == Qt::EditRole) {
        // The raw values, for code that reads the row rather than its text.
        switch (column) {
        case RecId: return LogTable::RecId(record);
        case Time: return r.timeMs;
        case Stato: return r.stato;
        case Fase: return int(r.fase);
        case Temperatura: return r.temperatura;
        case SetPoint: return r.setPoint;
        case Heater: return r.heater;
        }
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (column) {
        case RecId: return LogTable::RecId(record);
        case Time: return formatTimeOfDay(r.timeMs, m_format);
        case Fase: return int(r.fase);
        case Temperatura: return formatCelsius(r.temperatura, m_format);
        case SetPoint: return formatCelsius(r.setPoint, m_format);
        }
        return {};
    }
    if (role == Qt::CheckStateRole) {
        if (column == Stato)
            return r.stato ? Qt::Checked : Qt::Unchecked;
        if (column == Heater)
            return r.heater ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::BackgroundRole) {
        if (!m_rowBackground)
            return {};
        const QColor colour = m_rowBackground(r);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        if (column == Fase || column == Temperatura || column == SetPoint)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (column == Stato || column == Heater)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case RecId: return QStringLiteral("RecId");
    case Time: return QStringLiteral("Time");
    case Stato: return QStringLiteral("Run");
    case Fase: return QStringLiteral("Fase");
    case Temperatura: return QStringLiteral("Temperatura");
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
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    if (!m_table)
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<qsizetype> records;
    records.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        records.push_back(recordIndex(index.row()));

    applySort();

    std::vector<qint32> rowOf(m_order.empty() ? 0 : m_order.size());
    for (size_t row = 0; row < m_order.size(); ++row)
        rowOf[size_t(m_order[row])] = qint32(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = m_order.empty() ? int(records[size_t(i)]) : rowOf[size_t(records[size_t(i)])];
        after.append(index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LogTableModel::applySort()
{
    const qsizetype n = m_table->RecordCount();
    if (m_sortColumn == RecId) {
        // The table's own order, or its reverse.
        m_order.clear();
        if (m_sortOrder == Qt::DescendingOrder) {
            m_order.resize(size_t(n));
            for (qsizetype i = 0; i < n; ++i)
                m_order[size_t(i)] = qint32(n - 1 - i);
        }
        return;
    }
    m_order.resize(size_t(n));
    std::iota(m_order.begin(), m_order.end(), 0);
    const auto &records = m_table->records();
    const auto key = [this, &records](qint32 i) -> double {
        const LogRecord &r = records[i];
        switch (m_sortColumn) {
        case Time: return r.timeMs;
        case Stato: return r.stato;
        case Fase: return r.fase;
        case Temperatura: return r.temperatura;
        case SetPoint: return r.setPoint;
        case Heater: return r.heater;
        }
        return i;
    };
    // Stable, so equal values keep the table's order.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(), [&](qint32 a, qint32 b) { return key(a) < key(b); });
    else
        std::stable_sort(m_order.begin(), m_order.end(), [&](qint32 a, qint32 b) { return key(a) > key(b); });
}

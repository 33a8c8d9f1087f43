#pragma once

#include <QtGlobal>

#include <iterator>
#include <vector>

// One record per accepted data line of a log file.
struct LogRecord
{
    double temperature = 0.0;  // degrees Celsius
    double setPoint = 0.0;     // degrees Celsius
    qint32 timeMs = 0;         // time of day only: 0 .. 86'399'999 ms
    qint16 phase = 0;           // phase of the run
    bool running = false;        // true while the machine runs
    bool heater = false;       // true while the heater is on
};

// The records of a table, kept in blocks of a fixed size. The table grows
// without ever moving what it holds, so reading a long log never needs room
// for the records twice, as a growing array would while it reallocates.
class LogRecords
{
public:
    // 4,096 records (96 KiB) per block: small enough to come from the heap
    // rather than a mapping of its own, so a short log costs little.
    static constexpr int BlockShift = 12;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockShift;

    qsizetype size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const LogRecord &operator[](qsizetype index) const
    {
        return m_blocks[size_t(index >> BlockShift)][size_t(index & (BlockSize - 1))];
    }

    void push_back(const LogRecord &record)
    {
        if (m_blocks.empty() || m_blocks.back().size() == size_t(BlockSize)) {
            // Reserved whole and never grown past that, so no record moves.
            // A block's pages are touched only as records arrive, so a short
            // log costs no more than its records.
            m_blocks.emplace_back().reserve(size_t(BlockSize));
        }
        m_blocks.back().push_back(record);
        ++m_size;
    }

    // Drops the records and gives their memory back.
    void clear()
    {
        std::vector<std::vector<LogRecord>>().swap(m_blocks);
        m_size = 0;
    }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LogRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const LogRecord *;
        using reference = const LogRecord &;

        const_iterator() = default;
        const_iterator(const LogRecords *records, qsizetype index) : m_records(records), m_index(index) {}
        reference operator*() const { return (*m_records)[m_index]; }
        pointer operator->() const { return &(*m_records)[m_index]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const LogRecords *m_records = nullptr;
        qsizetype m_index = 0;
    };

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }

private:
    std::vector<std::vector<LogRecord>> m_blocks;
    qsizetype m_size = 0;
};

// The in-memory log table (m_table). It is closed until the first load,
// emptied by every Open, and keeps its records in the order they were
// appended. RecId is implicit: the record at index i has RecId i + 1, which
// restarts at 1 after every Open.
class LogTable
{
public:
    static constexpr qint64 MsPerDay = 86'400'000;

    bool isOpen() const { return m_active; }
    void open();
    void close();

    qsizetype recordCount() const { return m_records.size(); }

    // Appends a record and returns its RecId. The record's time is reduced to
    // its time of day, so a date-time one day and five seconds past midnight
    // is stored as 00:00:05.000.
    qint64 append(LogRecord record, qint64 dateTimeMs);

    const LogRecord &record(qsizetype index) const { return m_records[index]; }
    const LogRecords &records() const { return m_records; }

    // The machine restarted here: the log had a second start line before the
    // record that comes next. The records keep the first start line's count
    // all the same; what the restart ends (a set point change's reach) is
    // told from these.
    void markRestart() { m_restarts.push_back(recordCount()); }
    // The indexes of the records that followed a restart, ascending.
    const std::vector<qsizetype> &restarts() const { return m_restarts; }
    static qint64 recordId(qsizetype index) { return index + 1; }

    static qint32 timeOfDay(qint64 dateTimeMs);

private:
    LogRecords m_records;
    std::vector<qsizetype> m_restarts;
    bool m_active = false;
};

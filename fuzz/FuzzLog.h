#pragma once

// What both harnesses share: reading the fuzzer's bytes as a log file and the
// checks every parsed log must pass. A broken check aborts, which libFuzzer
// records as a crash and the replay test reports as a failure.

#include "core/AppError.h"
#include "core/LogFileParser.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#define FUZZ_CHECK(condition)                                                                          \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);         \
            std::abort();                                                                              \
        }                                                                                              \
    } while (false)

// What the parser made of some bytes, as far as it came: the fuzzers look at
// its state after an error too.
struct ParsedLog
{
    std::shared_ptr<LogTable> shared = std::make_shared<LogTable>();
    LogTable &table = *shared;
    LogFileParser parser{table};
    std::optional<QString> error;  // the AppError's text, when one ended the read

    const QString &nome() const { return parser.preparationName(); }
    const QString &date() const { return parser.preparationDate(); }
};

inline void parseLog(QByteArrayView bytes, ParsedLog &log)
{
    log.table.open();
    try {
        log.parser.parseBytes(bytes);
    } catch (const AppError &error) {
        log.error = error.text();
    }
}

inline bool isTimeError(const QString &text)
{
    if (text == QLatin1String("Invalid argument to time encode"))
        return true;
    // The field is at most two characters, so the whole message is short.
    return text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1String("' is not a valid integer value"))
           && text.size() <= 2 + 2 + 30;
}

inline bool isSinglePrecision(double value)
{
    return std::isfinite(value) && double(float(value)) == value;
}

inline void checkParsedLog(const ParsedLog &log)
{
    const QString &date = log.date();
    // Day, month and year with their two slashes, each part cut at its width.
    FUZZ_CHECK(date.isEmpty() || (date.size() >= 2 && date.size() <= 10));

    // Only the date line's time can fail, and it is read before any record.
    if (log.error) {
        FUZZ_CHECK(isTimeError(*log.error));
        FUZZ_CHECK(!date.isEmpty());
        FUZZ_CHECK(log.table.recordCount() == 0);
    }
    if (log.table.recordCount() > 0)
        FUZZ_CHECK(!date.isEmpty());

    // Of each kind of line that gave no record, as many listed as the list
    // holds, in ascending order; data lines left unread only after a date
    // line, and a restart marked for each further date line, in order.
    const UnusedLines &unused = log.parser.unusedLines();
    for (int k = 0; k < UnusedLines::KindCount; ++k) {
        const UnusedLines::Group &group = unused[UnusedLines::Kind(k)];
        FUZZ_CHECK(group.first.size() == std::min<qint64>(group.count, UnusedLines::Listed));
        for (qsizetype i = 0; i < group.first.size(); ++i)
            FUZZ_CHECK(group.first[i].number > (i == 0 ? 0 : group.first[i - 1].number));
    }
    if (unused[UnusedLines::Kind::DataNotRead].count > 0 || unused[UnusedLines::Kind::SecondStart].count > 0)
        FUZZ_CHECK(!date.isEmpty());
    const std::vector<qsizetype> &restarts = log.table.restarts();
    FUZZ_CHECK(qint64(restarts.size()) == unused[UnusedLines::Kind::SecondStart].count);
    FUZZ_CHECK(std::is_sorted(restarts.begin(), restarts.end()));
    FUZZ_CHECK(restarts.empty() || restarts.back() <= log.table.recordCount());

    const LogRecords &records = log.table.records();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const LogRecord &record = records[i];
        FUZZ_CHECK(record.timeMs >= 0 && record.timeMs <= 86'399'999);
        FUZZ_CHECK(record.timeMs % 1000 == 0);
        FUZZ_CHECK(record.phase >= 0 && record.phase <= 9);
        FUZZ_CHECK(isSinglePrecision(record.temperature));
        FUZZ_CHECK(isSinglePrecision(record.setPoint));
        if (i > 0)
            FUZZ_CHECK((records[i - 1].timeMs + 1000) % LogTable::MsPerDay == record.timeMs);
    }
}

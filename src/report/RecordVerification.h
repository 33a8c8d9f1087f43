#pragma once

#include <QString>

// Whether a log is the one a PDF record was made from, by the facts the
// record carries in its metadata: the log's size and SHA-256. A log that
// the machine kept writing to after the record was made is told apart: its
// start is still the record's log, but the log is no longer that file.
struct RecordVerification
{
    enum class Outcome {
        Matches,      // the same bytes
        Grown,        // the record's bytes, and more after them
        Differs,      // other bytes
        NoFacts,      // the file carries no facts of a record
    };
    Outcome outcome = Outcome::NoFacts;
    QString message;  // what to tell the user, one or two lines
};

// Reads the record and the log. Throws AppError when either cannot be read.
RecordVerification verifyRecord(const QString &recordPath, const QString &logPath);

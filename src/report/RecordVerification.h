#pragma once

#include <QString>

// Whether a log is the one a PDF record was made from, by the facts the
// record carries in its metadata: the log's size and SHA-256. A log that
// the machine kept writing to after the record was made is told apart: its
// start is still the record's log, but the log is no longer that file.
//
// It ties a log to a record, nothing more: whoever can write the PDF can
// write other facts into it, so it says nothing of whether the record
// itself was altered.
struct RecordVerification
{
    enum class Outcome {
        Matches,  // the same bytes
        Grown,    // the record's bytes, and more after them
        Shrunk,   // fewer bytes than the record's log had
        Differs,  // other bytes, as many or more
    };
    Outcome outcome = Outcome::Differs;
    QString message;  // what to tell the user, two or three lines
};

// Reads the record and the log. Throws AppError when either cannot be read,
// or when the record's file carries no facts of a record: then nothing can
// be said of the log.
RecordVerification verifyRecord(const QString &recordPath, const QString &logPath);

#pragma once

#include "core/LogSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

// Who made a record: the program and its version, the account that ran it
// and the computer it ran on (these two empty when unknown, and in records
// made before they were kept).
struct RecordMaker
{
    QString program;
    QString version;
    QString user;
    QString computer;

    bool operator==(const RecordMaker &) const = default;
};

// What a batch record says of where it came from: enough for an auditor to
// tie the paper to its raw log without trusting either, and to tell who made
// it and when.
struct RecordSource
{
    // The log's absolute path, size, last modification and SHA-256, as read;
    // where a NUL ended its text is on the record's pages, not among these.
    LogSource log;
    RecordMaker maker;
    QDateTime madeAt;  // when the record was made, with its UTC offset

    bool operator==(const RecordSource &) const = default;
};

// The record's XMP packet: the PDF/A-1b identification and the facts PDF/A
// wants to match the document's information (title, creator, producer and
// creation date: created must be the time, to the second, that the PDF
// writer puts there), and the source's facts in a namespace of ours,
// described by a PDF/A extension schema as PDF/A-1 requires of any
// namespace outside the standard ones.
QByteArray recordXmp(const RecordSource &source, const QString &title, const QString &creator,
                     const QString &producer, const QDateTime &created);
// The same for a document that names no log: the identification and the
// document's information alone.
QByteArray documentXmp(const QString &title, const QString &creator, const QString &producer,
                       const QDateTime &created);

// The source's facts of a record, found as XMP's packet scanning finds a
// packet in any file (the packets' "<?xpacket begin=" ... "<?xpacket end="
// markers), whatever else the file holds; the first packet that carries them
// counts. Nothing when no packet does, or when its facts are incomplete;
// the user and the computer alone may be missing, as in older records.
std::optional<RecordSource> readRecordSource(QByteArrayView file);

// An XMP date: "2023-12-20T09:12:46+01:00", to the second, with the time's
// offset from UTC ("+00:00" for UTC).
QString xmpDateTime(const QDateTime &time);

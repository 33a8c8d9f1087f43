#pragma once

#include "core/DisplayFormat.h"
#include "print/PaperSize.h"
#include "print/PdfFile.h"
#include "print/RecordMetadata.h"

#include <QFuture>
#include <QString>

#include <functional>

// The batch record of one log file, as Registro PDF and quintara-report
// --pdf both make it: the log read again from its file with the SHA-256 of
// the very bytes read, its chart drawn for paper, the record written whole
// to path or not at all. A record describes the file as it is when the
// record is made, which is what an auditor can check it against.
struct RecordRequest
{
    QString log;
    QString path;
    RegionalFormat format;
    PaperSize paper = PaperSize::A4;
    ExistingFile existing = ExistingFile::Kept;
    RecordMaker maker;  // who makes it, as the record says
};

// Throws AppError, with "Nessun dato da stampare!" for a log without
// records. progress: see PdfProgress.
void writeLogRecord(const RecordRequest &request, const PdfProgress &progress = {});

// The window's record, off the main thread: writes it as write does
// (writeLogRecord, unless a test holds or fails it), reporting its pages as
// the future's progress and stopping between two pages once the future is
// cancelled, which then leaves no file. The future carries write's error.
using RecordWriter = std::function<void(const RecordRequest &request, const PdfProgress &progress)>;
QFuture<void> startRecord(RecordRequest request, RecordWriter write);

// Who is making a record here: the account and the computer, with program
// and version as given.
RecordMaker recordMaker(const QString &program, const QString &version);

#pragma once

#include "core/DisplayFormat.h"
#include "print/PaperSize.h"
#include "print/ReportPdf.h"

#include <QString>

#include <functional>

// The batch record of one log file, as quintara-report --pdf and the
// window's Registro PDF both make it: the log read again from its file with
// the SHA-256 of the very bytes read, its chart drawn for paper, the record
// written whole to path or not at all. A record describes the file as it is
// when the record is made, which is what an auditor can check it against.
struct LogPdfJob
{
    QString log;
    QString path;
    RegionalFormat format;
    PaperSize paper = PaperSize::A4;
    ExistingFile existing = ExistingFile::Kept;
    QString program;  // who made it, as the record says
    QString version;
    QString user;      // see currentUserName()
    QString computer;  // see computerName()
};

// Throws AppError, with "Nessun dato da stampare!" for a log without
// records. progress: see writeReportPdf.
void writeLogPdf(const LogPdfJob &job, const ReportPdfProgress &progress = {});

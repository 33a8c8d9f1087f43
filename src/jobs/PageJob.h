#pragma once

#include "core/DisplayFormat.h"
#include "core/LoadedLog.h"
#include "print/ReportPage.h"

#include <QSize>
#include <QString>

// The printable page of a log, as Print and quintara-report both write it:
// the chart's image and the page around it with every record, two new files
// in folder (see writeReportFiles). Throws AppError "Nessun dato da
// stampare!" for a log without records, and the errors of writing; returns
// nothing when the image vanished before the page could name it.
std::optional<ReportFiles> writeLogPage(const LoadedLog &log, const ReportChart &chart, const QString &folder,
                                        const RegionalFormat &format);

// quintara-report's page of the log at path: the log read, its chart drawn
// at size as the window draws it, the files written into folder (absolute,
// or empty for the temporary folder). Returns the page's path.
QString writeLogPage(const QString &path, QSize size, const QString &folder, const RegionalFormat &format);

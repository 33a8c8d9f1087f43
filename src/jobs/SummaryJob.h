#pragma once

#include <QString>

// The run summary line of the log at path, as --summary prints it (see
// runSummaryLine). Throws LogReadError when the log cannot be read.
QString logSummaryLine(const QString &path);

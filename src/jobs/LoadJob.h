#pragma once

#include "core/LoadedLog.h"

#include <QFuture>
#include <QString>

#include <functional>

// The window's load: the log read off the main thread, so that a week's log
// never holds the window still. How the log is read is the caller's to
// choose (readLog by default; a test makes it fail or wait); the job owns
// its path and gives the log by value, or carries the read's error
// (LogReadError, or whatever the read throws) in its future.
using LogReader = std::function<LoadedLog(const QString &path)>;
QFuture<LoadedLog> startLoad(QString path, LogReader read);

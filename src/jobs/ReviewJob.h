#pragma once

#include "core/AppError.h"
#include "core/Review.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <optional>

// The review of a period: every log of the paths given read, each reduced to
// its digest at once (RunDigest), so that memory does not grow with the
// number of runs.
struct ReviewRequest
{
    // Logs, and folders searched with their subfolders for files named
    // *.log (in any case on Windows, whose names ignore it). A folder
    // reached twice, through a link, is searched once.
    QStringList paths;
    // The period, both days included, by the start line's date; open where
    // not given.
    std::optional<QDate> from;
    std::optional<QDate> to;
};

// What reviewRuns throws when canceled() said so.
class ReviewCanceled : public AppError
{
public:
    ReviewCanceled();
};

// Reads the files side by side, one per core, with a few in hand at a time.
// A file that cannot be read, has no start line, no record after it or a
// start date that is no calendar date is listed as unusable; the same bytes
// under several paths are one run (the first path kept). progress is told
// (files read, files to read) after each file; canceled is asked between
// files, and once it answers true the files in hand are finished and
// ReviewCanceled thrown. Otherwise throws AppError only for the request
// itself: no path given, none of them there, a period that ends before it
// begins.
Review reviewRuns(const ReviewRequest &request, const std::function<void(qint64 read, qint64 of)> &progress = {},
                  const std::function<bool()> &canceled = {});

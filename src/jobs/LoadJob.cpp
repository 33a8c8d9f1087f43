/*
 * Runs read on path as a job and hands back its future.
 */
#include "jobs/LoadJob.h"

#include "core/StartJob.h"

QFuture<LoadedLog> startLoad(QString path, LogReader read)
{
    return startJob<LoadedLog>(nullptr, [path = std::move(path), read = std::move(read)] { return read(path); });
}

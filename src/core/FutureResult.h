#pragma once

#include "core/AppError.h"
#include "core/StartJob.h"

#include <QCoreApplication>
#include <QFuture>
#include <QScopeGuard>
#include <QUnhandledException>

#include <exception>
#include <type_traits>

// The result of a finished job, or the job's own error. Qt Concurrent carries
// an exception that is not a QException as a QUnhandledException around it;
// it is rethrown here as it was thrown, so that the one place that catches
// errors (runGuarded, or a batch job's outcome) sees an AppError or a
// std::bad_alloc as such. A job cancelled before it gave a result is an
// error too, never a default-made result.
template<typename T>
T futureResult(QFuture<T> future)
{
    try {
        const auto seen = qScopeGuard(jobsSeen);
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>) {
            if (future.resultCount() == 0)
                throw AppError(
                    QCoreApplication::translate("FutureResult", "The job was cancelled before it gave a result."));
            return future.result();
        }
    } catch (const QUnhandledException &wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

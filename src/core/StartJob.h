#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

// The one way this program goes off the main thread: a Qt Concurrent job that
// owns its inputs, gives its result by value and carries its error in its
// future, where futureResult() finds it.
//
// Qt hands a job to a pooled thread, and the job's work back to the thread
// that waits for it, through Qt's own locks, and Qt is not built with
// ThreadSanitizer: the checker would take the job's start and everything
// read after a wait for races. So a job is started here, with what the
// starting thread writes into it while Qt queues it left unchecked; its body
// runs in a scope that sees what was done before the start and publishes
// what the job did; and a waiter says where it has seen the end
// (jobsSeen(), which futureResult() calls). Outside a ThreadSanitizer build
// all of this is nothing.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
extern "C" void AnnotateIgnoreWritesBegin(const char *file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char *file, int line);

namespace startJobDetail {
inline char jobs;
struct JobScope
{
    JobScope() { __tsan_acquire(&jobs); }
    ~JobScope() { __tsan_release(&jobs); }
};
struct StartScope
{
    StartScope()
    {
        __tsan_release(&jobs);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    }
    ~StartScope() { AnnotateIgnoreWritesEnd(__FILE__, __LINE__); }
};
} // namespace startJobDetail

inline void jobsSeen()
{
    __tsan_acquire(&startJobDetail::jobs);
}
#else
namespace startJobDetail {
struct JobScope
{
    JobScope() {}
    ~JobScope() {}
};
struct StartScope
{
    StartScope() {}
    ~StartScope() {}
};
} // namespace startJobDetail

inline void jobsSeen() {}
#endif

// Runs function on pool (Qt's global pool when it is null) and returns the
// job's future. function either takes the job's QPromise<T>, to report
// progress, hear a cancel and add its result, or takes nothing and returns
// its T.
template<typename T, typename Function>
QFuture<T> startJob(QThreadPool *pool, Function function)
{
    const startJobDetail::StartScope starting;
    if (!pool)
        pool = QThreadPool::globalInstance();
    return QtConcurrent::run(pool, [function = std::move(function)](QPromise<T> &promise) mutable {
        const startJobDetail::JobScope inJob;
        if constexpr (std::is_invocable_v<Function &, QPromise<T> &>) {
            function(promise);
        } else if constexpr (std::is_void_v<T>) {
            function();
        } else {
            promise.addResult(function());
        }
    });
}

// Waits for every job of pool, as a waiter of their futures would.
inline void waitForJobs(QThreadPool &pool)
{
    pool.waitForDone();
    jobsSeen();
}

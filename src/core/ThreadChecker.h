#pragma once

// Qt hands a job to a pooled thread, and the job's work back to the thread
// that waits for it, through Qt's own locks, and Qt is not built with
// ThreadSanitizer: the checker would take the job's start and everything
// read after a wait for races. A job is started through handOver() (what the
// starting thread writes into the job while Qt queues it is not checked);
// its body runs inside a JobScope, which sees what was done before the
// hand-over and publishes what the job did; a waiter says where it has seen
// the end. Outside a ThreadSanitizer build all of this is nothing.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
extern "C" void AnnotateIgnoreWritesBegin(const char *file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char *file, int line);

namespace threadChecker {
inline char jobs;
inline void jobsSeen() { __tsan_acquire(&jobs); }
struct JobScope
{
    JobScope() { __tsan_acquire(&jobs); }
    ~JobScope() { __tsan_release(&jobs); }
};
template<typename Start>
auto handOver(Start start)
{
    __tsan_release(&jobs);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    auto started = start();
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    return started;
}
} // namespace threadChecker
#else
namespace threadChecker {
inline void jobsSeen() {}
struct JobScope
{
    JobScope() {}
    ~JobScope() {}
};
template<typename Start>
auto handOver(Start start)
{
    return start();
}
} // namespace threadChecker
#endif

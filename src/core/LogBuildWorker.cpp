#include "core/LogBuildWorker.h"

#include "core/LogTable.h"

#include <condition_variable>
#include <memory>

namespace {

// The worker's wait for its final step. The step's call carries a Done; when
// that call is destroyed, run or not (its context may be gone), the worker
// is released. The wait and its release use our own primitives, not Qt's
// blocking call, so a thread checker sees the order it gives.
struct HandOver
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;

    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        changed.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return done; });
    }
};

class Done
{
public:
    explicit Done(std::shared_ptr<HandOver> handOver) : m_handOver(std::move(handOver)) {}
    Done(Done &&other) noexcept = default;
    Done(const Done &) = delete;
    Done &operator=(const Done &) = delete;
    Done &operator=(Done &&) = delete;
    ~Done()
    {
        if (m_handOver)
            m_handOver->release();
    }

private:
    std::shared_ptr<HandOver> m_handOver;
};

} // namespace

LogBuildWorker::LogBuildWorker(const LogTable &table, const RegionalFormat &format, QObject *context,
                               FinalStep finalStep)
    : m_table(table), m_format(format), m_context(context), m_finalStep(std::move(finalStep))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void LogBuildWorker::run()
{
    ReportBuild build;
    {
        std::lock_guard<std::mutex> lock(m_buffers);
        walkLogTable(m_table, m_format, build);
    }

    // However the walk ended, the main thread takes over what it built, and
    // the worker waits until it has.
    auto handOver = std::make_shared<HandOver>();
    QMetaObject::invokeMethod(
        m_context.data(),
        [this, &build, done = Done(handOver)] {
            std::lock_guard<std::mutex> lock(m_buffers);
            m_finalStep(build);
        },
        Qt::QueuedConnection);
    handOver->wait();
}

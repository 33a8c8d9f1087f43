#include "report/ReportJobs.h"

#include "core/AppError.h"
#include "core/FutureResult.h"
#include "core/StartJob.h"
#include "jobs/PageJob.h"
#include "jobs/RecordJob.h"
#include "jobs/SummaryJob.h"

#include "QuintaraVersion.h"

#include <QDir>
#include <QThread>

namespace {

// The PDF record of one log, <log's base name>.pdf in folder (absolute), on
// paper. Returns its path; throws when the log fails or the file exists.
QString writeRecordInto(const QString &log, const QString &folder, const RegionalFormat &format, PaperSize paper)
{
    RecordRequest request;
    request.log = log;
    request.path = QDir(folder).filePath(reportPdfName(log));
    request.format = format;
    request.paper = paper;
    request.maker = recordMaker(QStringLiteral("quintara-report"), QStringLiteral(QUINTARA_VERSION));
    writeLogRecord(request);
    return QDir::toNativeSeparators(request.path);
}

} // namespace

LogJobs::LogJobs(const ReportOptions &options, const RegionalFormat &format)
{
    m_pool.setMaxThreadCount(QThread::idealThreadCount());
    for (const QString &log : options.logs) {
        m_outcomes << startJob<QString>(&m_pool, [log, mode = options.mode, size = options.size,
                                                  folder = options.folder, paper = options.paper, format] {
            switch (mode) {
            case ReportOptions::Mode::Summary:
                return logSummaryLine(log);
            case ReportOptions::Mode::Pdf:
                return writeRecordInto(log, folder, format, paper);
            default:
                return writeLogPage(log, size, folder, format);
            }
        });
    }
}

LogJobs::~LogJobs()
{
    // Only waits: every outcome, error or line, is read through outcome().
    waitForJobs(m_pool);
}

LogOutcome LogJobs::outcome(qsizetype index) const
{
    try {
        return {futureResult(m_outcomes[index]), {}};
    } catch (...) {
        return {{}, errorText(std::current_exception())};
    }
}

#include "jobs/ReviewJob.h"

#include "core/FutureResult.h"
#include "core/LoadedLog.h"
#include "core/LogTextReader.h"
#include "core/StartJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// The texts' translation context.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(ReviewJob)
};

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isLogName(const QString &name)
{
#ifdef Q_OS_WIN
    return name.endsWith(QLatin1String(".log"), Qt::CaseInsensitive);
#else
    return name.endsWith(QLatin1String(".log"));
#endif
}

// The files a review reads, in path order, each once, and the folders that
// could not be searched.
struct FoundFiles
{
    QStringList files;
    std::vector<UnusableLog> folders;
};

void searchFolder(const QString &top, FoundFiles &found, QSet<QString> &searched)
{
    QStringList folders{top};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeLast();
        // Links may lead back up: each folder is searched once, by what it is.
        const QFileInfo info(folder);
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || searched.contains(canonical))
            continue;
        searched.insert(canonical);
        if (!info.isReadable()) {
            found.folders.push_back({folder, Texts::tr("a folder that cannot be read")});
            continue;
        }
        // System: a *.log that is a broken link or no file at all is read,
        // and listed with what stopped it, rather than left out unseen.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir())
                folders.append(cleanAbsolute(entry.filePath()));
            else if (isLogName(entry.fileName()))
                found.files.append(cleanAbsolute(entry.filePath()));
        }
    }
}

FoundFiles findFiles(const QStringList &paths)
{
    FoundFiles found;
    QSet<QString> searched;
    for (const QString &path : paths) {
        const QString clean = cleanAbsolute(path);
        if (QFileInfo(clean).isDir())
            searchFolder(clean, found, searched);
        else
            found.files.append(clean);
    }
    std::sort(found.files.begin(), found.files.end());
    found.files.erase(std::unique(found.files.begin(), found.files.end()), found.files.end());
    return found;
}

// What one file gave: its run, or why it gave none.
struct FileOutcome
{
    std::optional<RunDigest> run;
    UnusableLog unusable;
};

// The read buffers of the files being read. A file's job borrows a set and
// gives it back, so that there are as many sets as files read at once, and
// each serves log after log: a review reads thousands, and memory given
// back to the system after each would be taken and touched again for the
// next.
class BufferShelf
{
public:
    std::unique_ptr<ReadBuffers> take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_free.empty())
            return std::make_unique<ReadBuffers>();
        std::unique_ptr<ReadBuffers> buffers = std::move(m_free.back());
        m_free.pop_back();
        return buffers;
    }

    void giveBack(std::unique_ptr<ReadBuffers> buffers)
    {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(buffers));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<ReadBuffers>> m_free;
};

FileOutcome readFile(const QString &path, ReadBuffers &buffers)
{
    try {
        // The table goes as this returns: only the digest is kept.
        const LoadedLog log = readLog(path, SourceDigest::Sha256, &buffers);
        if (log.preparationDate.isEmpty())
            return {std::nullopt, {path, Texts::tr("no start line")}};
        if (log.table->recordCount() == 0)
            return {std::nullopt, {path, Texts::tr("no record after its start line")}};
        RunDigest run = digestRun(log);
        if (!run.start.isValid())
            return {std::nullopt, {path, Texts::tr("a start date that is no calendar date")}};
        return {std::move(run), {}};
    } catch (...) {
        // Out of memory included: one file is never the whole review's end.
        return {std::nullopt, {path, errorText(std::current_exception())}};
    }
}

void checkRequest(const ReviewRequest &request)
{
    if (request.paths.isEmpty())
        throw AppError(Texts::tr("No log or folder to review was given."));
    if (std::none_of(request.paths.begin(), request.paths.end(),
                     [](const QString &path) { return QFileInfo::exists(path); })) {
        QStringList shown;
        for (const QString &path : request.paths)
            shown << QLatin1Char('"') + QDir::toNativeSeparators(cleanAbsolute(path)) + QLatin1Char('"');
        throw AppError(Texts::tr("None of the logs and folders to review exists: %1.").arg(shown.join(QStringLiteral(", "))));
    }
    if (request.from && request.to && *request.to < *request.from) {
        throw AppError(Texts::tr("The period to review ends on %1, before it begins on %2.")
                           .arg(request.to->toString(Qt::ISODate), request.from->toString(Qt::ISODate)));
    }
}

bool inPeriod(const ReviewRequest &request, const QDate &date)
{
    return (!request.from || date >= *request.from) && (!request.to || date <= *request.to);
}

// The recipes of the runs, which are in time order, and the charts of those
// that ran often enough.
std::vector<Recipe> groupByRecipe(const std::vector<RunDigest> &runs)
{
    std::vector<Recipe> recipes;
    QHash<QString, size_t> byKey;
    for (size_t i = 0; i < runs.size(); ++i) {
        const QString key = runs[i].recipeKey();
        auto at = byKey.constFind(key);
        if (at == byKey.constEnd()) {
            at = byKey.insert(key, recipes.size());
            recipes.push_back({key, runs[i].recipe, {}, {}, {}, {}, {}});
        }
        recipes[*at].runs.push_back(int(i));
    }
    for (Recipe &recipe : recipes) {
        if (recipe.runs.size() < size_t(Recipe::ChartedRuns))
            continue;
        std::vector<ChartValue> peakExcess, secondsOver2, heatUp, duration;
        for (const int run : recipe.runs) {
            const RunDigest &digest = runs[size_t(run)];
            peakExcess.push_back({run, digest.peakExcessUnplanned});
            secondsOver2.push_back({run, double(digest.secondsOver2Unplanned)});
            heatUp.push_back({run, digest.heatUpSeconds ? std::optional<double>(double(*digest.heatUpSeconds))
                                                        : std::nullopt});
            duration.push_back({run, double(digest.durationSeconds)});
        }
        recipe.peakExcess = controlChart(peakExcess);
        recipe.secondsOver2 = controlChart(secondsOver2);
        recipe.heatUp = controlChart(heatUp);
        recipe.duration = controlChart(duration);
    }
    return recipes;
}

} // namespace

ReviewCanceled::ReviewCanceled() : AppError(Texts::tr("The review was canceled.")) {}

Review reviewRuns(const ReviewRequest &request, const std::function<void(qint64 read, qint64 of)> &progress,
                  const std::function<bool()> &canceled)
{
    checkRequest(request);
    Review review;
    review.paths = request.paths;
    review.from = request.from;
    review.to = request.to;

    FoundFiles found = findFiles(request.paths);
    review.filesFound = found.files.size();
    review.unusable = std::move(found.folders);

    // One file per core, and a few more in hand so that no core waits for
    // the next; never more, so that memory stays that of a few tables.
    // Their outcomes are taken in the order of the files, which is path
    // order: of the same bytes under several paths, the first is kept.
    BufferShelf shelf;  // outlives the pool, whose jobs use it
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    const size_t inHand = size_t(pool.maxThreadCount()) * 2;
    std::deque<QFuture<FileOutcome>> reading;
    qsizetype next = 0;
    qint64 read = 0;
    QHash<QByteArray, size_t> bySha256;  // into kept
    std::vector<RunDigest> kept;
    std::vector<QStringList> copies;  // parallel to kept
    // Room for every run at once: grown by doubling, the digests would
    // stand twice in memory at the last growth.
    kept.reserve(size_t(found.files.size()));
    copies.reserve(size_t(found.files.size()));
    bool stop = false;
    while (!stop || !reading.empty()) {
        while (!stop && next < found.files.size() && reading.size() < inHand) {
            reading.push_back(startJob<FileOutcome>(&pool, [path = found.files[next], &shelf] {
                std::unique_ptr<ReadBuffers> buffers = shelf.take();
                FileOutcome outcome = readFile(path, *buffers);
                shelf.giveBack(std::move(buffers));
                return outcome;
            }));
            ++next;
        }
        if (reading.empty())
            break;
        FileOutcome outcome = futureResult(reading.front());
        reading.pop_front();
        if (!outcome.run) {
            review.unusable.push_back(std::move(outcome.unusable));
        } else if (const auto copy = bySha256.constFind(outcome.run->sha256); copy != bySha256.constEnd()) {
            copies[*copy].append(outcome.run->path);
        } else {
            bySha256.insert(outcome.run->sha256, kept.size());
            copies.push_back({outcome.run->path});
            kept.push_back(std::move(*outcome.run));
        }
        ++read;
        if (progress)
            progress(read, review.filesFound);
        if (!stop && canceled && canceled())
            stop = true;
    }
    if (stop)
        throw ReviewCanceled();

    review.runs.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        if (copies[i].size() > 1)
            review.duplicates.push_back(std::move(copies[i]));
        if (inPeriod(request, kept[i].start.date()))
            review.runs.push_back(std::move(kept[i]));
        else
            ++review.outsidePeriod;
    }
    std::sort(review.runs.begin(), review.runs.end(), [](const RunDigest &a, const RunDigest &b) {
        return a.start != b.start ? a.start < b.start : a.path < b.path;
    });
    std::sort(review.unusable.begin(), review.unusable.end(),
              [](const UnusableLog &a, const UnusableLog &b) { return a.path < b.path; });
    review.recipes = groupByRecipe(review.runs);
    return review;
}

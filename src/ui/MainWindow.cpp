#include "ui/MainWindow.h"

#include "core/DisplayFormat.h"
#include "core/FutureResult.h"
#include "core/RunSummary.h"
#include "core/TempFiles.h"
#include "jobs/PageJob.h"
#include "ui/ErrorBox.h"
#include "ui/LogChart.h"
#include "ui/LogTableModel.h"
#include "ui/ReviewDialog.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QUrl>

namespace {

// True when something other than a folder exists at path, links followed.
// Whether it can be read as a log is the reader's business, so that a device
// or a pipe gets a clear error instead of silence.
bool namesAFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

} // namespace

MainWindow::MainWindow(QStringList arguments, QWidget *parent)
    : QWidget(parent)
    , m_arguments(std::move(arguments))
{
    Q_INIT_RESOURCE(quintara);
    setObjectName(QStringLiteral("MainWindow"));
    createComponents();
    connect(&m_loadWatcher, &QFutureWatcherBase::finished, this, [this] { loadEnded(); });
    connect(&m_recordWatcher, &QFutureWatcherBase::finished, this, [this] { recordEnded(); });
    connect(&m_reviewWatcher, &QFutureWatcherBase::finished, this, [this] { reviewEnded(); });
    setState(State::Starting);
}

MainWindow::~MainWindow()
{
    // A job's end is not shown with no window left, but it is waited for:
    // it reads what it owns, and a record is written to its end (only Cancel
    // stops one; a close waits for it, so only a window deleted outright is
    // still writing one here). An error that ended it goes to the program's
    // error output, as there is no window to show it in.
    m_loadWatcher.disconnect(this);
    m_recordWatcher.disconnect(this);
    m_reviewWatcher.disconnect(this);
    try {
        if (m_state == State::Loading)
            futureResult(m_loadWatcher.future());
        if (m_state == State::WritingRecord)
            futureResult(m_recordWatcher.future());
        if (m_state == State::WritingReview)
            futureResult(m_reviewWatcher.future());
    } catch (...) {
        if (!m_canceled)
            qWarning("%s", qUtf8Printable(errorText(std::current_exception())));
    }
}

void MainWindow::setState(State state)
{
    m_state = state;
    const bool idle = isIdle();
    m_openButton->setEnabled(idle);
    m_printButton->setEnabled(idle);
    m_recordButton->setEnabled(idle);
    m_reviewButton->setEnabled(idle);
}

void MainWindow::setPreparationName(const QString &value)
{
    showValue(m_preparationNameValue, value.isEmpty() ? QStringLiteral("Non rilevato") : value);
}

void MainWindow::setPreparationDate(const QString &value)
{
    showValue(m_preparationDateValue, value.isEmpty() ? QStringLiteral("Non rilevato") : value);
}

void MainWindow::showValue(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleDescription(text);
    label->adjustSize();
}

void MainWindow::setLogFileName(const QString &value)
{
    // A window title treats "[*]" as the place of a modified mark and drops
    // it; doubled, it shows as written.
    QString shown = value;
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(QStringLiteral("Quintara - ") + shown);
}

void MainWindow::startUp()
{
    m_startTimer->stop();
    prepareLogChart(m_chart->model(), m_series);
    setState(State::Idle);
    if (!m_arguments.isEmpty() && namesAFile(m_arguments.first()))
        loadLogFile(m_arguments.first());
}

void MainWindow::openLog()
{
    if (!isIdle())
        return;
    if (m_openDialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = m_openDialog->selectedFiles();
    if (chosen.isEmpty() || !namesAFile(chosen.first()))
        return;
    m_openDialog->selectFile(chosen.first());
    loadLogFile(chosen.first());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_state == State::Loading || m_state == State::WritingRecord || m_state == State::WritingReview) {
        // The job asked for ends first (a record is written whole); the
        // window closes once it has.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    setState(State::Closing);
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

void MainWindow::loadLogFile(const QString &path)
{
    if (!isIdle())
        return;
    setState(State::Loading);
    // The caption names the new file at once, the labels wait for its header
    // lines, and nothing of the previous log is shown under its name: its
    // table, and with it its memory, goes before the new one is read. A load
    // that fails leaves it so, with what the file's header lines gave.
    m_logPath = path;
    setLogFileName(QFileInfo(path).fileName());
    setPreparationName(QString());
    setPreparationDate(QString());
    m_model->setTable(nullptr);
    m_log = LoadedLog();
    Chart &chart = m_chart->model();
    chart.beginUpdate();
    for (LogSeries series : AllLogSeries)
        m_series[series]->clearPoints();
    chart.endUpdate();
    m_chart->setAccessibleDescription(noRunDescription());
    m_loadWatcher.setFuture(startLoad(path, m_readLog));
}

void MainWindow::loadEnded()
{
    const QFuture<LoadedLog> done = m_loadWatcher.future();
    setState(State::Idle);
    if (m_closeRequested) {
        // The window is going: whatever the load read is not shown.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    runGuarded(this, [this, &done] {
        try {
            showLog(futureResult(done));
        } catch (const LogReadError &failed) {
            setPreparationName(failed.preparationName());
            setPreparationDate(failed.preparationDate());
            throw;
        }
    });
    emit loadFinished();
}

void MainWindow::showLog(LoadedLog log)
{
    m_log = std::move(log);
    setPreparationName(m_log.preparationName);
    setPreparationDate(m_log.preparationDate);
    const std::shared_ptr<const LogTable> &table = m_log.table;
    // A log without records leaves the chart as the load's start left it,
    // empty, and the grid detached.
    if (table->recordCount() > 0) {
        Chart &chart = m_chart->model();
        chart.beginUpdate();
        setLogChartValues(m_series, logChartValues(table));
        chart.endUpdate();
        m_model->setTable(table);
    }
    m_chart->setAccessibleDescription(
        runDescription(m_log.preparationName, *table, RegionalFormat::fromLocale(QLocale())));
    // The first record, wherever the grid's sort order shows it.
    const int first = m_model->rowOfRecord(0);
    if (first >= 0) {
        const QModelIndex current = m_model->index(first, LogTableModel::Time);
        m_grid->setCurrentIndex(current);
        m_grid->scrollTo(current);
    }
}

bool MainWindow::hasRecordsToPrint()
{
    if (m_log.table->recordCount() > 0)
        return true;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), nothingToPrintText(), QMessageBox::Ok,
                    this);
    box.exec();
    return false;
}

void MainWindow::print()
{
    if (!isIdle() || !hasRecordsToPrint())
        return;
    setState(State::Printing);
    const auto printed = qScopeGuard([this] { setState(State::Idle); });
    writeReport();
}

void MainWindow::writeReport()
{
    // The chart as it is on screen, at its size there in the screen's pixels.
    const QSize size = m_chart->size();
    const qreal ratio = m_chart->devicePixelRatioF();
    const Chart &chart = m_chart->model();
    const std::optional<ReportFiles> files =
        writeLogPage(m_log, {size, [&chart, size, ratio] { return chart.renderToImage(size, ratio); }},
                     localTempFolder(), RegionalFormat::fromLocale(QLocale()));
    // The handler's result is not looked at: the files stay either way.
    if (files)
        openWithDefaultHandler(files->pagePath);
}

QString MainWindow::proposedRecordPath(const QString &logPath)
{
    const QFileInfo log(logPath);
    const QFileInfo folder(log.absolutePath());
    const QString into = folder.isDir() && folder.isWritable()
                             ? folder.absoluteFilePath()
                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(into).filePath(log.completeBaseName() + QStringLiteral(".pdf"));
}

void MainWindow::saveRecord()
{
    if (!isIdle() || !hasRecordsToPrint())
        return;
    const QFileInfo proposed(proposedRecordPath(m_logPath));
    m_recordDialog->setDirectory(proposed.absolutePath());
    m_recordDialog->selectFile(proposed.fileName());
    if (m_recordDialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = m_recordDialog->selectedFiles();
    if (chosen.isEmpty())
        return;
    // The dialog has asked before it let an existing file be chosen: that
    // file, and only that one, may be replaced.
    const QString path = chosen.first();
    writeRecord(path, QFileInfo::exists(path) ? ExistingFile::Replaced : ExistingFile::Kept);
}

void MainWindow::writeRecord(const QString &path, ExistingFile existing)
{
    RecordRequest request;
    request.log = m_logPath;
    request.path = path;
    request.format = RegionalFormat::fromLocale(QLocale());
    request.existing = existing;
    request.maker = recordMaker(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    m_recordPath = path;
    setState(State::WritingRecord);
    showProgress(tr("Writing the PDF record…"), m_recordWatcher, [format = request.format](int written, int pages) {
        return tr("Writing the PDF record: page %1 of %2").arg(formatCount(written, format), formatCount(pages, format));
    });
    m_recordWatcher.setFuture(startRecord(request, m_writeRecord));
}

void MainWindow::showProgress(const QString &label, QFutureWatcherBase &watcher,
                              const std::function<QString(int done, int of)> &progressLabel)
{
    // Shown only when the job takes more than a second.
    m_progress = new QProgressDialog(this);
    m_progress->setObjectName(QStringLiteral("recordProgress"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(1000);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setLabelText(label);
    m_progress->setCancelButtonText(tr("Cancel"));
    m_progress->setValue(0);
    m_canceled = false;
    connect(m_progress, &QProgressDialog::canceled, this, [this, &watcher] {
        m_canceled = true;
        watcher.cancel();
    });
    connect(&watcher, &QFutureWatcherBase::progressRangeChanged, m_progress, &QProgressDialog::setRange);
    // The watcher may still report progress after the end has been handled
    // and the dialog let go: the handler speaks to its own dialog only.
    connect(&watcher, &QFutureWatcherBase::progressValueChanged, m_progress,
            [progress = m_progress, progressLabel](int done) {
                progress->setValue(done);
                progress->setLabelText(progressLabel(done, progress->maximum()));
            });
}

void MainWindow::endProgress(QFutureWatcherBase &watcher)
{
    setState(State::Idle);
    if (m_progress) {
        watcher.disconnect(m_progress);
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}

void MainWindow::recordEnded()
{
    const QFuture<void> future = m_recordWatcher.future();
    endProgress(m_recordWatcher);
    // A record cancelled by its user has left no file and says nothing. (A
    // job that failed counts as cancelled to Qt too, and has its error.)
    if (!m_canceled) {
        runGuarded(this, [this, &future] {
            futureResult(future);
            openWithDefaultHandler(m_recordPath);
        });
    }
    emit recordFinished();
    if (m_closeRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::review()
{
    if (!isIdle())
        return;
    // The shown log's folder, or the user's documents; the twelve months up
    // to today.
    ReviewDialog dialog(this);
    const QFileInfo log(m_logPath);
    dialog.setFolder(!m_logPath.isEmpty() && QFileInfo(log.absolutePath()).isDir()
                         ? log.absolutePath()
                         : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (dialog.exec() != QDialog::Accepted)
        return;

    ReviewFilesRequest request;
    request.review = {QStringList{dialog.folder()}, dialog.from(), dialog.to()};
    Review named;
    named.from = dialog.from();
    named.to = dialog.to();
    const QFileInfo folder(dialog.folder());
    const QString into = folder.isWritable() ? folder.absoluteFilePath()
                                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_reviewSaveDialog->setDirectory(into);
    m_reviewSaveDialog->selectFile(reviewBaseName(named) + QStringLiteral(".pdf"));
    if (m_reviewSaveDialog->exec() != QDialog::Accepted || m_reviewSaveDialog->selectedFiles().isEmpty())
        return;
    request.pdfPath = m_reviewSaveDialog->selectedFiles().constFirst();
    // The dialog has asked before it let an existing file be chosen.
    request.existing = QFileInfo::exists(request.pdfPath) ? ExistingFile::Replaced : ExistingFile::Kept;
    request.folder = QFileInfo(request.pdfPath).absolutePath();
    request.format = RegionalFormat::fromLocale(QLocale());
    request.maker = recordMaker(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    setState(State::WritingReview);
    showProgress(tr("Reading the logs…"), m_reviewWatcher,
                 [format = request.format](int read, int of) {
                     return tr("Reading the logs: %1 of %2").arg(formatCount(read, format), formatCount(of, format));
                 });
    m_reviewWatcher.setFuture(startReview(request));
}

void MainWindow::reviewEnded()
{
    const QFuture<ReviewFiles> future = m_reviewWatcher.future();
    endProgress(m_reviewWatcher);
    if (!m_canceled)
        runGuarded(this, [&future] { openWithDefaultHandler(futureResult(future).pdfPath); });
    emit reviewFinished();
    if (m_closeRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::openWithDefaultHandler(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

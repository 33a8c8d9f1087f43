#include "ui/MainWindow.h"

#include "core/FutureResult.h"
#include "print/ReportRows.h"
#include "core/RunSummary.h"
#include "core/ThreadChecker.h"
#include "core/TempFiles.h"
#include "core/Workstation.h"
#include "print/ReportPage.h"
#include "ui/ErrorBox.h"
#include "ui/LogChart.h"
#include "ui/LogTableModel.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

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
    connect(&m_recordWatcher, &QFutureWatcherBase::finished, this, [this] { recordFinalStep(); });
    updateButtons();
}

MainWindow::~MainWindow()
{
    // A load's end is not shown with no window left: the job is told to
    // stop, and what it read goes with it. An error that ended it goes to
    // the program's error output, as there is no window to show it in.
    m_loadWatcher.disconnect(this);
    if (m_loading) {
        if (!m_loadWatcher.isFinished())
            m_loadWatcher.cancel();
        try {
            futureResult(QFuture<void>(m_loadWatcher.future()));
        } catch (...) {
            qWarning("%s", qUtf8Printable(errorText(std::current_exception())));
        }
    }
    // A record is written to its end: only Cancel stops one. A close waits
    // for it, so only a window deleted outright is still writing one here;
    // with no window left, its failure goes to the program's error output.
    m_recordWatcher.disconnect(this);
    if (m_savingRecord) {
        try {
            futureResult(m_recordWatcher.future());
        } catch (...) {
            if (!m_recordCanceled)
                qWarning("%s", qUtf8Printable(errorText(std::current_exception())));
        }
    }
    threadChecker::jobsSeen();
}

void MainWindow::updateButtons()
{
    const bool enabled = m_initialized && !m_loading && !m_savingRecord;
    m_openButton->setEnabled(enabled);
    m_printButton->setEnabled(enabled);
    m_recordButton->setEnabled(enabled);
}

void MainWindow::setPreparationName(const QString &value)
{
    m_preparationName = value;
    showValue(m_preparationNameValue, value.isEmpty() ? QStringLiteral("Non rilevato") : value);
}

void MainWindow::setPreparationDate(const QString &value)
{
    m_preparationDate = value;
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
    m_logFileName = value;
    // A window title treats "[*]" as the place of a modified mark and drops
    // it; doubled, it shows as written.
    QString shown = value;
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(QStringLiteral("Quintara - ") + shown);
}

void MainWindow::startUp()
{
    m_startTimer->stop();
    initChart();
    m_initialized = true;
    updateButtons();
    if (!m_arguments.isEmpty() && namesAFile(m_arguments.first()))
        loadLogFile(m_arguments.first());
}

void MainWindow::openLog()
{
    if (!m_initialized || m_loading || m_savingRecord)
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
    if (m_loading) {
        // The load is told to stop; the window closes once it has. (Qt 6.4
        // marks a finished future cancelled too, which would hide its end.)
        m_closeAfterLoad = true;
        if (!m_loadWatcher.isFinished())
            m_loadWatcher.cancel();
        event->ignore();
        return;
    }
    if (m_savingRecord) {
        // The record asked for is written whole first; the window closes
        // once it is.
        m_closeAfterRecord = true;
        event->ignore();
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

void MainWindow::loadLogFile(const QString &path)
{
    if (!m_initialized || m_loading)
        return;
    m_loading = true;
    updateButtons();
    // The caption names the new file at once, the labels wait for its header
    // lines, and nothing of the previous log is shown under its name: its
    // table, and with it its memory, goes before the new one is read. A load
    // that fails leaves it so, with what the file's header lines gave.
    m_logPath = path;
    setLogFileName(QFileInfo(path).fileName());
    setPreparationName(QString());
    setPreparationDate(QString());
    m_model->setTable(nullptr);
    m_table = std::make_shared<const LogTable>();
    Chart &chart = m_chart->model();
    chart.beginUpdate();
    for (LogSeries series : AllLogSeries)
        m_series[series]->clearPoints();
    chart.endUpdate();
    m_chart->setAccessibleDescription(noRunDescription());
    m_loadWatcher.setFuture(startLogLoad(path, m_loadJob));
}

void MainWindow::loadEnded()
{
    const QFuture<LogView> done = m_loadWatcher.future();
    m_loading = false;
    if (m_closeAfterLoad) {
        // The load was told to stop because the window is going: whatever it
        // read is not shown.
        updateButtons();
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
    // However the load ended, the window takes requests again.
    updateButtons();
}

void MainWindow::showLog(const LogView &view)
{
    m_table = view.log.table;
    setPreparationName(view.log.preparationName);
    setPreparationDate(view.log.preparationDate);
    // A log without records leaves the chart as the load's start left it:
    // empty.
    if (m_table->recordCount() > 0) {
        Chart &chart = m_chart->model();
        chart.beginUpdate();
        setLogChartValues(m_series, view.chart);
        chart.endUpdate();
    }
    m_chart->setAccessibleDescription(
        runDescription(m_preparationName, *m_table, RegionalFormat::fromLocale(QLocale())));
    // A log without records leaves the grid detached.
    m_model->setTable(m_table->recordCount() > 0 ? m_table : nullptr);
    // The first record, wherever the grid's sort order shows it.
    const int first = m_model->rowOfRecord(0);
    if (first >= 0) {
        const QModelIndex current = m_model->index(first, LogTableModel::Time);
        m_grid->setCurrentIndex(current);
        m_grid->scrollTo(current);
    }
    emit loadFinished();
}

void MainWindow::initChart()
{
    prepareLogChart(m_chart->model(), m_series);
}

bool MainWindow::readyToPrint()
{
    if (!m_initialized || m_loading || m_savingRecord)
        return false;
    if (m_table->recordCount() <= 0) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), nothingToPrintText(),
                        QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    return true;
}

void MainWindow::print()
{
    if (!readyToPrint())
        return;
    writeReport();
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
    if (!readyToPrint())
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

namespace {

// How a record's job stops when its Cancel is pressed: between two pages.
struct RecordCanceled
{
};

} // namespace

void MainWindow::writeRecord(const QString &path, ExistingFile existing)
{
    LogPdfJob job;
    job.log = m_logPath;
    job.path = path;
    job.format = RegionalFormat::fromLocale(QLocale());
    job.existing = existing;
    job.program = QCoreApplication::applicationName();
    job.version = QCoreApplication::applicationVersion();
    job.user = currentUserName();
    job.computer = computerName();
    m_recordPath = path;
    m_savingRecord = true;
    updateButtons();

    // Shown only when the record takes more than a second.
    m_recordProgress = new QProgressDialog(this);
    m_recordProgress->setObjectName(QStringLiteral("recordProgress"));
    m_recordProgress->setWindowModality(Qt::WindowModal);
    m_recordProgress->setMinimumDuration(1000);
    m_recordProgress->setAutoClose(false);
    m_recordProgress->setAutoReset(false);
    m_recordProgress->setLabelText(tr("Writing the PDF record…"));
    m_recordProgress->setCancelButtonText(tr("Cancel"));
    m_recordProgress->setValue(0);
    m_recordCanceled = false;
    connect(m_recordProgress, &QProgressDialog::canceled, this, [this] {
        m_recordCanceled = true;
        m_recordWatcher.cancel();
    });
    connect(&m_recordWatcher, &QFutureWatcherBase::progressRangeChanged, m_recordProgress, &QProgressDialog::setRange);
    // The watcher may still report progress after the end has been handled
    // and the dialog let go: the handler speaks to its own dialog only.
    connect(&m_recordWatcher, &QFutureWatcherBase::progressValueChanged, m_recordProgress,
            [progress = m_recordProgress](int written) {
                progress->setValue(written);
                progress->setLabelText(
                    tr("Writing the PDF record: page %1 of %2").arg(written).arg(progress->maximum()));
            });

    m_recordWatcher.setFuture(threadChecker::handOver([&] {
        return QtConcurrent::run([job, recordJob = m_recordJob](QPromise<void> &promise) {
            const threadChecker::JobScope inJob;
            recordJob(job, [&promise](int written, int pages) {
                promise.setProgressRange(0, pages);
                promise.setProgressValue(written);
                if (promise.isCanceled())
                    throw RecordCanceled();
            });
        });
    }));
}

void MainWindow::recordFinalStep()
{
    const QFuture<void> future = m_recordWatcher.future();
    m_savingRecord = false;
    if (m_recordProgress) {
        m_recordWatcher.disconnect(m_recordProgress);
        m_recordProgress->hide();
        m_recordProgress->deleteLater();
        m_recordProgress = nullptr;
    }
    // A record cancelled by its user has left no file and says nothing. (A
    // job that failed counts as cancelled to Qt too, and has its error.)
    if (!m_recordCanceled) {
        runGuarded(this, [this, &future] {
            futureResult(future);
            m_reportOpener(m_recordPath);
        });
    }
    updateButtons();
    emit recordFinished();
    if (m_closeAfterRecord)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::writeReport()
{
    // The chart as it is on screen, at its size there in the screen's pixels.
    const QSize size = m_chart->size();
    const qreal ratio = m_chart->devicePixelRatioF();
    const Chart &chart = m_chart->model();
    const std::optional<ReportFiles> files =
        writeReportFiles(localTempFolder(), {size, [&chart, size, ratio] { return chart.renderToImage(size, ratio); }},
                         m_preparationName, m_preparationDate,
                         ReportTableLines(m_table, RegionalFormat::fromLocale(QLocale())));
    if (!files)
        return;
    // The handler's result is not looked at: the files stay either way.
    m_reportOpener(files->pagePath);
}

void MainWindow::openWithDefaultHandler(const QString &path)
{
#ifdef Q_OS_WIN
    win32::openWithDefaultHandler(path.toStdWString());
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

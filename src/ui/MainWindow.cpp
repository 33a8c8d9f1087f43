#include "ui/MainWindow.h"

#include "core/FutureResult.h"
#include "core/RunSummary.h"
#include "core/TempFiles.h"
#include "jobs/PageJob.h"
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
    try {
        if (m_state == State::Loading)
            futureResult(m_loadWatcher.future());
        if (m_state == State::WritingRecord)
            futureResult(m_recordWatcher.future());
    } catch (...) {
        if (!m_recordCanceled)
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
    if (m_state == State::Loading || m_state == State::WritingRecord) {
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
    m_recordWatcher.setFuture(startRecord(request, m_writeRecord));
}

void MainWindow::recordEnded()
{
    const QFuture<void> future = m_recordWatcher.future();
    setState(State::Idle);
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
            openWithDefaultHandler(m_recordPath);
        });
    }
    emit recordFinished();
    if (m_closeRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::openWithDefaultHandler(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

#include "ui/uMain.h"

#include "core/FutureResult.h"
#include "core/LogDocument.h"
#include "core/OverTemperature.h"
#include "core/RunSummary.h"
#include "core/ThreadChecker.h"
#include "core/uRoutines.h"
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

TFQuintara::TFQuintara(QStringList arguments, QWidget *parent)
    : QWidget(parent)
    , m_arguments(std::move(arguments))
{
    Q_INIT_RESOURCE(quintara);
    setObjectName(QStringLiteral("FQuintara"));
    createComponents();
    connect(&m_buildWatcher, &QFutureWatcherBase::finished, this, [this] { drawChartFinalStep(); });
    connect(&m_recordWatcher, &QFutureWatcherBase::finished, this, [this] { recordFinalStep(); });
    updateButtons();
}

TFQuintara::~TFQuintara()
{
    m_buildWatcher.disconnect(this);
    m_buildWatcher.cancel();
    m_buildWatcher.waitForFinished();
    // A record is written to its end: only Cancel stops one. A close waits
    // for it, so only a window deleted outright is still writing one here;
    // with no window left, its failure goes to the program's error output.
    m_recordWatcher.disconnect(this);
    if (m_savingRecord) {
        try {
            m_recordWatcher.waitForFinished();
        } catch (...) {
            if (!m_recordCanceled)
                qWarning("%s", qUtf8Printable(errorText(std::current_exception())));
        }
    }
    threadChecker::jobsSeen();
}

void TFQuintara::updateButtons()
{
    const bool enabled = m_initialized && !m_building && !m_savingRecord;
    btnExecute->setEnabled(enabled);
    btnPrint->setEnabled(enabled);
    btnRecordPdf->setEnabled(enabled);
}

void TFQuintara::setNomePreparazione(const QString &value)
{
    FNomePreparazione = value;
    showValue(lblNomePreparazioneValue, value.isEmpty() ? QStringLiteral("Non rilevato") : value);
}

void TFQuintara::setDataPreparazione(const QString &value)
{
    FDataPreparazione = value;
    showValue(lblDataPreparazioneValue, value.isEmpty() ? QStringLiteral("Non rilevato") : value);
}

void TFQuintara::showValue(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleDescription(text);
    label->adjustSize();
}

void TFQuintara::setTheLogFileName(const QString &value)
{
    FTheLogFileName = value;
    // A window title treats "[*]" as the place of a modified mark and drops
    // it; doubled, it shows as written.
    QString shown = value;
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(QStringLiteral("Quintara - ") + shown);
}

void TFQuintara::tmrInitTimer()
{
    tmrInit->stop();
    InitChart();
    m_initialized = true;
    updateButtons();
    if (!m_arguments.isEmpty() && FileExists(m_arguments.first()))
        LoadLogFile(m_arguments.first());
}

void TFQuintara::btnExecuteClick()
{
    if (!m_initialized || m_building || m_savingRecord)
        return;
    if (dlgOpenLogFile->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dlgOpenLogFile->selectedFiles();
    if (chosen.isEmpty() || !FileExists(chosen.first()))
        return;
    dlgOpenLogFile->selectFile(chosen.first());
    LoadLogFile(chosen.first());
}

void TFQuintara::closeEvent(QCloseEvent *event)
{
    if (m_building) {
        // The walk is told to stop; the window closes once it has.
        m_closeAfterBuild = true;
        m_buildWatcher.cancel();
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
    CloseAction action = CloseAction::caHide;
    runGuarded(this, [this, &action] { FormClose(action); });
    if (action == CloseAction::caNone) {
        event->ignore();
        return;
    }
    if (action == CloseAction::caFree)
        setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

void TFQuintara::FormClose(CloseAction &action)
{
    FDataGridHTML.reset();
    action = CloseAction::caFree;
}

TFQuintara::ShownLog TFQuintara::shownLog() const
{
    return {tbLogData,
            FNomePreparazione,
            FDataPreparazione,
            FTheLogFileName,
            m_logPath,
            lblNomePreparazioneValue->text(),
            lblDataPreparazioneValue->text(),
            windowTitle(),
            dsLogData->isAttached()};
}

void TFQuintara::showLog(const ShownLog &shown)
{
    tbLogData = shown.table;
    FNomePreparazione = shown.nomePreparazione;
    FDataPreparazione = shown.dataPreparazione;
    FTheLogFileName = shown.logFileName;
    m_logPath = shown.logPath;
    showValue(lblNomePreparazioneValue, shown.nomeLabel);
    showValue(lblDataPreparazioneValue, shown.dataLabel);
    setWindowTitle(shown.title);
    dsLogData->setDataSet(shown.gridAttached ? tbLogData : nullptr);
}

void TFQuintara::LoadLogFile(const QString &path)
{
    if (!m_initialized || m_building)
        return;
    m_beforeLoad = shownLog();
    m_logPath = path;
    setTheLogFileName(ExtractFileName(path));
    ParseLogFile(path);
    DrawChart();
}

void TFQuintara::ParseLogFile(const QString &path)
{
    setNomePreparazione(QString());
    setDataPreparazione(QString());
    dsLogData->setDataSet(nullptr);
    // A new table, opened empty; the document shows each header value as it
    // reads it.
    LogDocument document({[this](const QString &name) { setNomePreparazione(name); },
                          [this](const QString &date) { setDataPreparazione(date); }});
    document.table().Open();
    tbLogData = document.sharedTable();
    document.parseFile(path);
}

void TFQuintara::InitChart()
{
    m_series = bindLogChartSeries(tmscLogData->model());
    FDataGridHTML.emplace();
}

void TFQuintara::DrawChart()
{
    tmscLogData->BeginUpdate();
    if (tbLogData->RecordCount() <= 0) {
        for (LogSeries series : AllLogSeries)
            m_series[series]->clearPoints();
        FDataGridHTML->clear();
        tmscLogData->setAccessibleDescription(
            runDescription(FNomePreparazione, *tbLogData, RegionalFormat::fromLocale(QLocale())));
        tmscLogData->EndUpdate();
        return;
    }
    // The series and the report's lines keep the previous log until the walk
    // has made the new ones: a walk that fails leaves them as they were.
    m_building = true;
    updateButtons();
    m_buildWatcher.setFuture(startLogBuild(tbLogData, RegionalFormat::fromLocale(QLocale()), m_buildJob));
}

void TFQuintara::drawChartFinalStep()
{
    const QFuture<LogBuild> future = m_buildWatcher.future();
    m_building = false;
    if (m_closeAfterBuild) {
        // The walk was told to stop because the window is going: whatever
        // it made is not shown.
        tmscLogData->EndUpdate();
        updateButtons();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    runGuarded(this, [this, &future] {
        try {
            const LogBuild build = futureResult(future);
            setLogChartValues(m_series, build.chart);
            FDataGridHTML = build.lines;
        } catch (...) {
            // The walk failed: the window shows the log it showed before.
            showLog(m_beforeLoad);
            tmscLogData->EndUpdate();
            throw;
        }
        tmscLogData->EndUpdate();
        tmscLogData->setAccessibleDescription(
            runDescription(FNomePreparazione, *tbLogData, RegionalFormat::fromLocale(QLocale())));
        dsLogData->setDataSet(tbLogData);
        // The first record, wherever the grid's sort order shows it.
        const int first = dsLogData->rowOfRecord(0);
        if (first >= 0) {
            const QModelIndex current = dsLogData->index(first, LogTableModel::Time);
            gtvLogData->setCurrentIndex(current);
            gtvLogData->scrollTo(current);
        }
        emit buildFinished();
    });
    // However the final step ended, the window takes requests again.
    updateButtons();
    m_beforeLoad = {};
}

QColor TFQuintara::gtvLogDataCustomDrawCell(const LogRecord &record) const
{
    const QLatin1String colour =
        overTemperatureColour(overTemperature(record.stato, record.temperatura, record.setPoint));
    return colour.isEmpty() ? QColor() : QColor(colour);
}

bool TFQuintara::readyToPrint()
{
    if (!m_initialized || m_building || m_savingRecord)
        return false;
    if (tbLogData->RecordCount() <= 0) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), nothingToPrintText(),
                        QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    return true;
}

void TFQuintara::btnPrintClick()
{
    if (!readyToPrint())
        return;
    PrintReport();
}

QString TFQuintara::proposedRecordPath(const QString &logPath)
{
    const QFileInfo log(logPath);
    const QFileInfo folder(log.absolutePath());
    const QString into = folder.isDir() && folder.isWritable()
                             ? folder.absoluteFilePath()
                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(into).filePath(log.completeBaseName() + QStringLiteral(".pdf"));
}

void TFQuintara::btnRecordPdfClick()
{
    if (!readyToPrint())
        return;
    const QFileInfo proposed(proposedRecordPath(m_logPath));
    dlgSaveRecord->setDirectory(proposed.absolutePath());
    dlgSaveRecord->selectFile(proposed.fileName());
    if (dlgSaveRecord->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dlgSaveRecord->selectedFiles();
    if (chosen.isEmpty())
        return;
    // The dialog has asked before it let an existing file be chosen: that
    // file, and only that one, may be replaced.
    const QString path = chosen.first();
    SaveRecord(path, QFileInfo::exists(path) ? ExistingFile::Replaced : ExistingFile::Kept);
}

namespace {

// How a record's job stops when its Cancel is pressed: between two pages.
struct RecordCanceled
{
};

} // namespace

void TFQuintara::SaveRecord(const QString &path, ExistingFile existing)
{
    LogPdfJob job;
    job.log = m_logPath;
    job.path = path;
    job.format = RegionalFormat::fromLocale(QLocale());
    job.existing = existing;
    job.program = QCoreApplication::applicationName();
    job.version = QCoreApplication::applicationVersion();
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

void TFQuintara::recordFinalStep()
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

void TFQuintara::PrintReport()
{
    // The chart as it is on screen, at its size there in the screen's pixels.
    const QSize size = tmscLogData->size();
    const qreal ratio = tmscLogData->devicePixelRatioF();
    const Chart &chart = tmscLogData->model();
    const std::optional<ReportFiles> files =
        writeReportFiles(LocalTempFolder(), {size, [&chart, size, ratio] { return chart.renderToImage(size, ratio); }},
                         FNomePreparazione, FDataPreparazione, *FDataGridHTML);
    if (!files)
        return;
    // The handler's result is not looked at: the files stay either way.
    m_reportOpener(files->pagePath);
}

void TFQuintara::openWithDefaultHandler(const QString &path)
{
#ifdef Q_OS_WIN
    win32::openWithDefaultHandler(path.toStdWString());
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

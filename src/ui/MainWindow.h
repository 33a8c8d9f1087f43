#pragma once

#include "chart/LogLoad.h"
#include "chart/LogChartDesign.h"
#include "core/LogTable.h"
#include "print/LogPdf.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QKeySequence>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class LogChart;
class LogTableModel;
class PanelSplitter;
class QFrame;
class QLabel;
class QProgressDialog;
class QPushButton;
class QTableView;
class QTimer;

// The main window: the tool band with Open, Print and Registro PDF, the chart
// on the left, and on the right the preparation's name and date above the
// record grid.
// Its handlers only sequence the work; the load job, the report page and the
// PDF record do it.
class MainWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString preparationName READ preparationName WRITE setPreparationName)
    Q_PROPERTY(QString preparationDate READ preparationDate WRITE setPreparationDate)
    Q_PROPERTY(QString logFileName READ logFileName WRITE setLogFileName)

public:
    // arguments: the command line after the program's own path; only the
    // first one is read, as the log to open.
    explicit MainWindow(QStringList arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    QString preparationName() const { return m_preparationName; }
    void setPreparationName(const QString &value);
    QString preparationDate() const { return m_preparationDate; }
    void setPreparationDate(const QString &value);
    QString logFileName() const { return m_logFileName; }
    void setLogFileName(const QString &value);

    // Read access for tests and benchmarks.
    const LogTable &logTable() const { return *m_table; }
    LogChart *chart() const { return m_chart; }
    // True from the start of a load until what it read is shown.
    bool isLoading() const { return m_loading; }
    // The load under way, if any.
    QFuture<LogView> load() const { return m_loading ? m_loadWatcher.future() : QFuture<LogView>(); }

    // The job a load runs off the main thread; replaceable so that a test
    // can make it fail or hold it up.
    void setLoadJob(LogLoadJob job) { m_loadJob = std::move(job); }

    // Hands a written report page, or a saved record, to the desktop;
    // replaceable so that a test can record the call instead of starting a
    // browser or a PDF viewer.
    using ReportOpener = std::function<void(const QString &path)>;
    void setReportOpener(ReportOpener opener) { m_reportOpener = std::move(opener); }
    static void openWithDefaultHandler(const QString &path);

    // Writes a log's PDF record off the main thread; replaceable so that a
    // test can hold it up or make it fail.
    using RecordJob = std::function<void(const LogPdfJob &job, const ReportPdfProgress &progress)>;
    void setRecordJob(RecordJob job) { m_recordJob = std::move(job); }
    // True from the moment a record is being written until its end is handled.
    bool isSavingRecord() const { return m_savingRecord; }
    // The record's save dialog, and its progress once it shows; for tests.
    QFileDialog *recordDialog() const { return m_recordDialog; }
    QProgressDialog *recordProgress() const { return m_recordProgress; }
    // Where the save dialog starts for the log shown: the log's folder when
    // it can be written, the user's documents otherwise.
    static QString proposedRecordPath(const QString &logPath);

signals:
    // A load has ended and what it read is shown: chart and grid show the
    // records.
    void loadFinished();
    // A record's job has ended and its end was handled (saved, failed or
    // cancelled).
    void recordFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createComponents();
    QFileDialog *createFileDialog(const char *name, const QString &filter, const QString &suffix,
                                  QFileDialog::AcceptMode mode);
    QPushButton *createToolButton(const char *name, const QString &image, const QString &caption,
                                  QKeySequence::StandardKey shortcut, int left, int top);
    QFrame *createValueRow(const char *rowName, const char *captionName, const QString &caption,
                           const char *valuePanelName, const char *valueName, QLabel *&value);
    // Shows text in a value label, and gives it to a screen reader as the
    // label's description.
    static void showValue(QLabel *label, const QString &text);
    void updateButtons();

    // Event handlers.
    void startUp();
    void openLog();
    void print();
    void saveRecord();
    // Whether Print or Registro PDF may go on now; with no records, says so.
    bool readyToPrint();

    void loadLogFile(const QString &path);
    void loadEnded();
    void showLog(const LogView &view);
    void initChart();
    void writeReport();
    void writeRecord(const QString &path, ExistingFile existing);
    void recordFinalStep();

    QStringList m_arguments;
    ReportOpener m_reportOpener = &MainWindow::openWithDefaultHandler;

    QString m_preparationName;
    QString m_preparationDate;
    QString m_logFileName;
    QString m_logPath;  // the shown log's file, which its record reads again

    // The open log's records: a finished table, shared with the grid, the
    // chart's series and the report's lines. Closed and empty until the
    // first load.
    std::shared_ptr<const LogTable> m_table = std::make_shared<const LogTable>();
    LogTableModel *m_model = nullptr;

    QFrame *m_toolBar = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_recordButton = nullptr;
    QFrame *m_dataView = nullptr;
    QFrame *m_chartPanel = nullptr;
    LogChart *m_chart = nullptr;
    PanelSplitter *m_splitter = nullptr;
    QFrame *m_gridPanel = nullptr;
    QFrame *m_gridInfo = nullptr;
    QLabel *m_preparationNameValue = nullptr;
    QLabel *m_preparationDateValue = nullptr;
    QWidget *m_gridFrame = nullptr;
    QTableView *m_grid = nullptr;
    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_recordDialog = nullptr;
    QProgressDialog *m_recordProgress = nullptr;
    QTimer *m_startTimer = nullptr;

    LogChartSeries m_series;

    bool m_initialized = false;  // the deferred start-up has run
    bool m_loading = false;      // from a load's start until what it read is shown
    bool m_closeAfterLoad = false;
    LogLoadJob m_loadJob = readLogView;
    // The load under way. It owns what it reads, so the window may go while
    // it runs: the destructor cancels it and waits. (A watcher rather than
    // then(this, ...): Qt 6.4 runs a context's cancel handler on a window
    // being destroyed.)
    QFutureWatcher<LogView> m_loadWatcher;

    bool m_savingRecord = false;
    bool m_closeAfterRecord = false;
    bool m_recordCanceled = false;  // by its user, with the progress dialog's Cancel
    RecordJob m_recordJob = [](const LogPdfJob &job, const ReportPdfProgress &progress) { writeLogPdf(job, progress); };
    QString m_recordPath;
    // The record being written: it owns what it reads, and the window waits
    // for it before it goes.
    QFutureWatcher<void> m_recordWatcher;
};

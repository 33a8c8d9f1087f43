#pragma once

#include "chart/LogChartDesign.h"
#include "core/LoadedLog.h"
#include "jobs/LoadJob.h"
#include "jobs/RecordJob.h"
#include "jobs/ReviewFiles.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QKeySequence>
#include <QStringList>
#include <QWidget>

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
// Its handlers only sequence the work; the use cases in jobs/ do it: the
// load and the record as jobs off the main thread, the page at once.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // What the window is doing. Until its deferred start-up it is Starting;
    // every handler acts only when it is Idle.
    enum class State { Starting, Idle, Loading, Printing, WritingRecord, WritingReview, Closing };

    // arguments: the command line after the program's own path; only the
    // first one is read, as the log to open.
    explicit MainWindow(QStringList arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    State state() const { return m_state; }
    bool isIdle() const { return m_state == State::Idle; }

    // What is shown, for tests and benchmarks.
    const LogTable &logTable() const { return *m_log.table; }
    LogChart *chart() const { return m_chart; }
    // The load under way, if any.
    QFuture<LoadedLog> load() const { return m_state == State::Loading ? m_loadWatcher.future() : QFuture<LoadedLog>(); }

    // How a load reads its log (readLog), and how a record is written
    // (writeLogRecord): a test makes them fail or hold them up.
    void setLogReader(LogReader read) { m_readLog = std::move(read); }
    void setRecordWriter(RecordWriter write) { m_writeRecord = std::move(write); }

    // The record's save dialog, and the progress of a record or a review
    // once it shows; for tests.
    QFileDialog *recordDialog() const { return m_recordDialog; }
    QProgressDialog *recordProgress() const { return m_progress; }
    // Where the save dialog starts for the log shown: the log's folder when
    // it can be written, the user's documents otherwise.
    static QString proposedRecordPath(const QString &logPath);

signals:
    // A load has ended and what it read is shown: chart and grid show the
    // records, or the error was shown.
    void loadFinished();
    // A record's job has ended and its end was handled (saved, failed or
    // cancelled).
    void recordFinished();
    // The same for a periodic review.
    void reviewFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createComponents();
    QFileDialog *createFileDialog(const char *name, const QString &filter, const QString &suffix,
                                  QFileDialog::AcceptMode mode);
    QPushButton *createToolButton(const char *name, const QString &image, const QString &caption,
                                  const QKeySequence &shortcut, int left, int top);
    QFrame *createValueRow(const char *rowName, const char *captionName, const QString &caption,
                           const char *valuePanelName, const char *valueName, QLabel *&value);
    // Shows text in a value label, and gives it to a screen reader as the
    // label's description.
    static void showValue(QLabel *label, const QString &text);
    void setState(State state);

    // The header values and the caption: an empty value shows as "Non
    // rilevato".
    void setPreparationName(const QString &value);
    void setPreparationDate(const QString &value);
    void setLogFileName(const QString &value);

    // Event handlers.
    void startUp();
    void openLog();
    void print();
    void saveRecord();
    void review();
    // With no records, says so; true when there is something to print.
    bool hasRecordsToPrint();

    void loadLogFile(const QString &path);
    void loadEnded();
    void showLog(LoadedLog log);
    void writeReport();
    void writeRecord(const QString &path, ExistingFile existing);
    void recordEnded();
    void reviewEnded();
    // The progress of a job that writes a document, shown after a second,
    // with a Cancel that cancels watcher's job.
    void showProgress(const QString &label, QFutureWatcherBase &watcher,
                      const std::function<QString(int done, int of)> &progressLabel);
    void endProgress(QFutureWatcherBase &watcher);
    // Hands a written page or record to the desktop's handler for its type.
    static void openWithDefaultHandler(const QString &path);

    QStringList m_arguments;
    State m_state = State::Starting;
    // A close asked for while a job ran: the window closes once it has ended.
    bool m_closeRequested = false;

    // The shown log: its table is shared with the grid, the chart's series
    // and the report's lines. Empty until the first load; a load empties it
    // as it starts.
    LoadedLog m_log;
    QString m_logPath;  // as the user chose it; its record reads it again

    LogTableModel *m_model = nullptr;
    QFrame *m_toolBar = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_recordButton = nullptr;
    QPushButton *m_reviewButton = nullptr;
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
    QFileDialog *m_reviewSaveDialog = nullptr;
    QProgressDialog *m_progress = nullptr;
    QTimer *m_startTimer = nullptr;

    LogChartSeries m_series;

    // The jobs: each owns what it reads, so the window may go while one
    // runs; the destructor waits for it. (Watchers rather than then(this,
    // ...): Qt 6.4 runs a context's cancel handler on a window being
    // destroyed.)
    LogReader m_readLog = [](const QString &path) { return readLog(path); };
    QFutureWatcher<LoadedLog> m_loadWatcher;
    RecordWriter m_writeRecord = [](const RecordRequest &request, const PdfProgress &progress) {
        writeLogRecord(request, progress);
    };
    QFutureWatcher<void> m_recordWatcher;
    QFutureWatcher<ReviewFiles> m_reviewWatcher;
    bool m_canceled = false;  // the record or review, by its user, with the progress dialog's Cancel
    QString m_recordPath;
};

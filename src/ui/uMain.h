#pragma once

#include "chart/LogChartDesign.h"
#include "core/LogBuildWorker.h"
#include "core/LogDocument.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class LogChart;
class LogTableModel;
class PanelSplitter;
class QFileDialog;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QThread;
class QTimer;

// The main window: the tool band with Open and Print, the chart on the left,
// and on the right the preparation's name and date above the record grid.
// Its handlers only sequence the work; the log table, the parser, the report
// rows and the report page do it.
class TFQuintara : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString NomePreparazione READ NomePreparazione WRITE setNomePreparazione)
    Q_PROPERTY(QString DataPreparazione READ DataPreparazione WRITE setDataPreparazione)
    Q_PROPERTY(QString TheLogFileName READ TheLogFileName WRITE setTheLogFileName)

public:
    enum class CloseAction { caNone, caHide, caFree, caMinimize };

    // arguments: the command line after the program's own path; only the
    // first one is read, as the log to open.
    explicit TFQuintara(QStringList arguments, QWidget *parent = nullptr);
    ~TFQuintara() override;

    QString NomePreparazione() const { return FNomePreparazione; }
    void setNomePreparazione(const QString &value);
    QString DataPreparazione() const { return FDataPreparazione; }
    void setDataPreparazione(const QString &value);
    QString TheLogFileName() const { return FTheLogFileName; }
    void setTheLogFileName(const QString &value);

    // Read access for tests and benchmarks.
    const LogTable &logTable() const { return tbLogData; }
    const ReportTableLines *dataGridHtml() const { return FDataGridHTML; }
    LogChart *chart() const { return tmscLogData; }
    // True from the start of a build until its final step has run.
    bool isBuilding() const { return m_building; }
    // The thread of the build under way, if any.
    QThread *builder();

    // Hands a written report page to the desktop; replaceable so that a test
    // can record the call instead of starting a browser.
    using ReportOpener = std::function<void(const QString &pagePath)>;
    void setReportOpener(ReportOpener opener) { m_reportOpener = std::move(opener); }
    static void openWithDefaultHandler(const QString &pagePath);

signals:
    // The final step of a build has run: chart and grid show the records.
    void buildFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createComponents();
    QPushButton *createToolButton(const char *name, const QString &image, int left, int top);
    QFrame *createValueRow(const char *rowName, const char *captionName, const QString &caption,
                           const char *valuePanelName, const char *valueName, QLabel *&value);
    void updateButtons();

    // Event handlers.
    void tmrInitTimer();
    void btnExecuteClick();
    void btnPrintClick();
    void FormClose(CloseAction &action);
    // The background of a grid row: the over-temperature colour of a
    // running record, or none.
    QColor gtvLogDataCustomDrawCell(const LogRecord &record) const;

    void LoadLogFile(const QString &path);
    void ParseLogFile(const QString &path);
    void InitChart();
    void DrawChart();
    void drawChartFinalStep(ReportBuild build);
    void PrintReport();

    QStringList m_arguments;
    ReportOpener m_reportOpener = &TFQuintara::openWithDefaultHandler;

    QString FNomePreparazione;
    QString FDataPreparazione;
    QString FTheLogFileName;

    // The open log: its records, its header values as read and what the
    // latest build made of them.
    LogDocument m_document;
    LogTable &tbLogData = m_document.table();
    // The report's table rows, the document's: from the deferred start-up
    // until the window closes.
    ReportTableLines *FDataGridHTML = nullptr;
    LogTableModel *dsLogData = nullptr;

    QFrame *pnlTools = nullptr;
    QPushButton *btnExecute = nullptr;
    QPushButton *btnPrint = nullptr;
    QFrame *pnlDataView = nullptr;
    QFrame *pnlDataChart = nullptr;
    LogChart *tmscLogData = nullptr;
    PanelSplitter *spl1 = nullptr;
    QFrame *pnlDataGrid = nullptr;
    QFrame *pnlDataGridInfo = nullptr;
    QLabel *lblNomePreparazioneValue = nullptr;
    QLabel *lblDataPreparazioneValue = nullptr;
    QWidget *gLogData = nullptr;
    QTableView *gtvLogData = nullptr;
    QFileDialog *dlgOpenLogFile = nullptr;
    QTimer *tmrInit = nullptr;

    LogChartSeries m_series;  // _s_stato, _s_temperatura, _s_setpoint1, _s_setpoint2, _s_heater

    bool m_initialized = false;  // the deferred start-up has run
    bool m_building = false;     // from DrawChart's start of a walk to its final step
    bool m_closeAfterBuild = false;
    // Last, so that it is destroyed first: a walk still reading the table
    // ends before the table goes.
    LogBuildWorker m_builder;
};

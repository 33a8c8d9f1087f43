#include "ui/uMain.h"

#include "core/OverTemperature.h"
#include "core/uRoutines.h"
#include "ui/ErrorBox.h"
#include "ui/LogChart.h"
#include "ui/LogTableModel.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_WIN
#include "platform/Win32Platform.h"
#endif

namespace {

// Qt's file dialog keeps its history and last folder in a settings file
// that every Qt program shares, and writes it when the dialog goes. This
// program keeps nothing from one run to the next, so that file is looked for
// where none can exist; the dialog still remembers its last file for the run.
void keepFileDialogStateInMemory()
{
#ifndef Q_OS_WIN
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
#endif
}

} // namespace

TFQuintara::TFQuintara(QStringList arguments, QWidget *parent)
    : QWidget(parent)
    , m_arguments(std::move(arguments))
    , m_document({[this](const QString &name) { setNomePreparazione(name); },
                  [this](const QString &date) { setDataPreparazione(date); }})
    , m_builder(this, [this](ReportBuild build) { drawChartFinalStep(std::move(build)); })
{
    Q_INIT_RESOURCE(quintara);
    setObjectName(QStringLiteral("FQuintara"));
    keepFileDialogStateInMemory();
    createComponents();
    updateButtons();
}

TFQuintara::~TFQuintara() = default;

QThread *TFQuintara::builder()
{
    return m_building ? &m_builder : nullptr;
}

void TFQuintara::updateButtons()
{
    const bool enabled = m_initialized && !m_building;
    btnExecute->setEnabled(enabled);
    btnPrint->setEnabled(enabled);
}

void TFQuintara::setNomePreparazione(const QString &value)
{
    FNomePreparazione = value;
    lblNomePreparazioneValue->setText(value.isEmpty() ? QStringLiteral("Non rilevato") : value);
    lblNomePreparazioneValue->adjustSize();
}

void TFQuintara::setDataPreparazione(const QString &value)
{
    FDataPreparazione = value;
    lblDataPreparazioneValue->setText(value.isEmpty() ? QStringLiteral("Non rilevato") : value);
    lblDataPreparazioneValue->adjustSize();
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
    if (!m_initialized || m_building)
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
        // The worker is still reading the table: close once it has handed
        // over its result.
        m_closeAfterBuild = true;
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
    if (FDataGridHTML)
        FDataGridHTML->clear();
    FDataGridHTML = nullptr;
    action = CloseAction::caFree;
}

void TFQuintara::LoadLogFile(const QString &path)
{
    if (!m_initialized || m_building)
        return;
    setTheLogFileName(ExtractFileName(path));
    if (tbLogData.Active())
        tbLogData.Close();
    tbLogData.Open();
    ParseLogFile(path);
    DrawChart();
}

void TFQuintara::ParseLogFile(const QString &path)
{
    setNomePreparazione(QString());
    setDataPreparazione(QString());
    dsLogData->setAttached(false);
    // The document shows each header value as it reads it.
    m_document.parseFile(path);
}

void TFQuintara::InitChart()
{
    m_series = bindLogChartSeries(tmscLogData->model());
    FDataGridHTML = &m_document.reportLines();
    FDataGridHTML->clear();
}

void TFQuintara::DrawChart()
{
    tmscLogData->BeginUpdate();
    for (ChartSeries *series : {m_series.stato, m_series.temperatura, m_series.setpoint1, m_series.setpoint2, m_series.heater})
        series->clearPoints();
    FDataGridHTML->clear();
    if (tbLogData.RecordCount() <= 0) {
        tmscLogData->EndUpdate();
        return;
    }
    m_building = true;
    updateButtons();
    m_builder.startBuild(tbLogData, RegionalFormat::fromLocale(QLocale()));
}

void TFQuintara::drawChartFinalStep(ReportBuild build)
{
    m_document.adoptBuild(std::move(build));
    setLogChartPoints(m_series, m_document.takeChartPoints());
    tmscLogData->EndUpdate();
    dsLogData->setAttached(true);
    // The first record, wherever the grid's sort order shows it.
    const int first = dsLogData->rowOfRecord(0);
    if (first >= 0) {
        const QModelIndex current = dsLogData->index(first, LogTableModel::Time);
        gtvLogData->setCurrentIndex(current);
        gtvLogData->scrollTo(current);
    }

    m_building = false;
    updateButtons();
    emit buildFinished();
    if (m_closeAfterBuild)
        QTimer::singleShot(0, this, &QWidget::close);
}

QColor TFQuintara::gtvLogDataCustomDrawCell(const LogRecord &record) const
{
    const QLatin1String colour =
        overTemperatureColour(overTemperature(record.stato, record.temperatura, record.setPoint));
    return colour.isEmpty() ? QColor() : QColor(colour);
}

void TFQuintara::btnPrintClick()
{
    if (!m_initialized || m_building)
        return;
    if (tbLogData.RecordCount() <= 0) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Information"),
                        QStringLiteral("Nessun dato da stampare!"), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    PrintReport();
}

void TFQuintara::PrintReport()
{
    // The chart as it is on screen, at its size there in the screen's pixels.
    const QSize size = tmscLogData->size();
    const qreal ratio = tmscLogData->devicePixelRatioF();
    const Chart &chart = tmscLogData->model();
    const std::optional<ReportFiles> files = m_document.writeReport(
        LocalTempFolder(), {size, [&chart, size, ratio] { return chart.renderToImage(size, ratio); }});
    if (!files)
        return;
    // The handler's result is not looked at: the files stay either way.
    m_reportOpener(files->pagePath);
}

void TFQuintara::openWithDefaultHandler(const QString &pagePath)
{
#ifdef Q_OS_WIN
    win32::openWithDefaultHandler(pagePath.toStdWString());
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(pagePath));
#endif
}

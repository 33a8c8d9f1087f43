#include "ui/uMain.h"

#include "core/RunSummary.h"
#include "ui/ErrorBox.h"
#include "ui/LogChart.h"
#include "ui/LogTableModel.h"
#include "ui/PanelSplitter.h"

#include <QCompleter>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

// The window's components, laid out as the form lays them: the tool band
// above, the chart, the splitter and the record grid below it.

namespace {

QFrame *createPanel(QWidget *parent, const char *name, bool bevel)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    if (bevel) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panel->setLineWidth(1);
    }
    return panel;
}

// Return and Enter press a focused tool button, as Space does. A push button
// takes them only as a default button, and a default button is drawn
// differently.
class ReturnPressesButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!returnKey || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat())
            static_cast<QAbstractButton *>(watched)->click();
        return true;
    }
};

} // namespace

void TFQuintara::createComponents()
{
    setWindowTitle(QStringLiteral("Quintara"));
    setWindowIcon(QIcon(QStringLiteral(":/images/quintara-256.png")));
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPointSize(8);
    setFont(windowFont);
    resize(1450, 868);

    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);

    // Tool band.
    pnlTools = createPanel(this, "pnlTools", true);
    pnlTools->setFixedHeight(82);
    btnExecute = createToolButton("btnExecute", QStringLiteral(":/images/open.png"), QStringLiteral("Apri\u2026"),
                                  QKeySequence::Open, 8, 3);
    btnPrint = createToolButton("btnPrint", QStringLiteral(":/images/print.png"), QStringLiteral("Stampa"),
                                QKeySequence::Print, 104, 2);
    btnRecordPdf = createToolButton("btnRecordPdf", QStringLiteral(":/images/record.png"),
                                    QStringLiteral("Salva registro PDF"), QKeySequence::Save, 206, 2);
    btnRecordPdf->setAccessibleDescription(QStringLiteral("Salva il registro di lavorazione della preparazione in PDF"));
    connect(btnExecute, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { btnExecuteClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { btnPrintClick(); }); });
    connect(btnRecordPdf, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { btnRecordPdfClick(); }); });
    windowLayout->addWidget(pnlTools);

    // Chart | splitter | grid panel.
    pnlDataView = createPanel(this, "pnlDataView", true);
    windowLayout->addWidget(pnlDataView, 1);
    auto *viewLayout = new QHBoxLayout(pnlDataView);
    viewLayout->setContentsMargins(1, 1, 1, 1);
    viewLayout->setSpacing(0);

    pnlDataChart = createPanel(pnlDataView, "pnlDataChart", true);
    pnlDataChart->setMinimumWidth(0);
    auto *chartLayout = new QVBoxLayout(pnlDataChart);
    chartLayout->setContentsMargins(1, 1, 1, 1);
    tmscLogData = new LogChart(pnlDataChart);
    tmscLogData->setObjectName(QStringLiteral("tmscLogData"));
    tmscLogData->setAccessibleName(QStringLiteral("Grafico della lavorazione"));
    tmscLogData->setAccessibleDescription(noRunDescription());
    designLogChart(tmscLogData->model());
    chartLayout->addWidget(tmscLogData);

    pnlDataGrid = createPanel(pnlDataView, "pnlDataGrid", true);
    pnlDataGrid->setFixedWidth(422);
    spl1 = new PanelSplitter(pnlDataGrid, pnlDataView);
    spl1->setObjectName(QStringLiteral("spl1"));

    viewLayout->addWidget(pnlDataChart, 1);
    viewLayout->addWidget(spl1);
    viewLayout->addWidget(pnlDataGrid);

    auto *gridLayout = new QVBoxLayout(pnlDataGrid);
    gridLayout->setContentsMargins(1, 1, 1, 1);
    gridLayout->setSpacing(0);

    pnlDataGridInfo = createPanel(pnlDataGrid, "pnlDataGridInfo", true);
    pnlDataGridInfo->setFixedHeight(72);
    auto *infoLayout = new QVBoxLayout(pnlDataGridInfo);
    infoLayout->setContentsMargins(1, 1, 1, 1);
    infoLayout->setSpacing(0);
    infoLayout->addWidget(createValueRow("pnlDGNomePreparazione", "lblNomePreparazione",
                                         QStringLiteral("Nome preparazione"), "pnlDGNomePreparazioneValue",
                                         "lblNomePreparazioneValue", lblNomePreparazioneValue));
    infoLayout->addWidget(createValueRow("pnlDGDataPreparazione", "lblDataPreparazione",
                                         QStringLiteral("Data preparazione"), "pnlDGDataPreparazioneValue",
                                         "lblDataPreparazioneValue", lblDataPreparazioneValue));
    QFrame *pnl1 = createPanel(pnlDataGridInfo, "pnl1", false);
    pnl1->setMaximumHeight(11);
    infoLayout->addWidget(pnl1);
    gridLayout->addWidget(pnlDataGridInfo);

    // The record grid.
    gLogData = new QWidget(pnlDataGrid);
    gLogData->setObjectName(QStringLiteral("gLogData"));
    auto *gLayout = new QVBoxLayout(gLogData);
    gLayout->setContentsMargins(0, 0, 0, 0);
    gtvLogData = new QTableView(gLogData);
    gtvLogData->setObjectName(QStringLiteral("gtvLogData"));
    gtvLogData->setAccessibleName(QStringLiteral("Registrazioni"));
    gLayout->addWidget(gtvLogData);
    gridLayout->addWidget(gLogData, 1);

    dsLogData = new LogTableModel(this);
    dsLogData->setObjectName(QStringLiteral("dsLogData"));
    dsLogData->setDataSet(tbLogData);
    gtvLogData->setModel(dsLogData);
    dsLogData->setRowBackground([this](const LogRecord &record) { return gtvLogDataCustomDrawCell(record); });
    gtvLogData->setColumnHidden(LogTableModel::RecId, true);
    const int widths[] = {0, 85, 50, 50, 85, 85, 50};
    for (int column = LogTableModel::Time; column < LogTableModel::ColumnCount; ++column)
        gtvLogData->setColumnWidth(column, widths[column]);
    gtvLogData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gtvLogData->setSelectionBehavior(QAbstractItemView::SelectRows);
    gtvLogData->setSelectionMode(QAbstractItemView::SingleSelection);
    gtvLogData->setWordWrap(false);
    gtvLogData->setCornerButtonEnabled(false);
    // Tab leaves the grid for the buttons instead of walking a week of
    // cells; the arrow keys walk them.
    gtvLogData->setTabKeyNavigation(false);
    setTabOrder(btnExecute, btnPrint);
    setTabOrder(btnPrint, btnRecordPdf);
    setTabOrder(btnRecordPdf, gtvLogData);
    // Fixed row heights keep a week of rows (604,800) cheap to lay out. The
    // header still keeps a record of every row, hidden or not, whatever its
    // sizes: the model makes sure there is room for them before it shows a
    // table.
    gtvLogData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gtvLogData->verticalHeader()->setDefaultSectionSize(gtvLogData->fontMetrics().height() + 6);
    gtvLogData->verticalHeader()->hide();
    gtvLogData->horizontalHeader()->setSectionsMovable(true);
    gtvLogData->horizontalHeader()->setHighlightSections(false);
    gtvLogData->horizontalHeader()->setSortIndicator(LogTableModel::RecId, Qt::AscendingOrder);
    gtvLogData->setSortingEnabled(true);
    // A sort the memory was not there for has left the rows as they were:
    // the header shows their order again, and the user is told why once Qt
    // is done with the click that asked for it.
    connect(dsLogData, &LogTableModel::sortFailed, this, [this](const std::exception_ptr &error) {
        QHeaderView *header = gtvLogData->horizontalHeader();
        const QSignalBlocker quiet(header);
        header->setSortIndicator(dsLogData->sortColumn(), dsLogData->sortOrder());
        QTimer::singleShot(0, this, [this, error] { runGuarded(this, [&error] { std::rethrow_exception(error); }); });
    });

    // Open dialog: it keeps its last file from one use to the next.
    dlgOpenLogFile = createFileDialog("dlgOpenLogFile", QStringLiteral("Log File (????????.log)"),
                                      QStringLiteral("log"), QFileDialog::AcceptOpen);
    // Save dialog of the PDF record: it asks before a file is replaced.
    dlgSaveRecord = createFileDialog("dlgSaveRecord", QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
                                     QFileDialog::AcceptSave);

    tmrInit = new QTimer(this);
    tmrInit->setObjectName(QStringLiteral("tmrInit"));
    tmrInit->setInterval(100);
    connect(tmrInit, &QTimer::timeout, this, [this] { runGuarded(this, [this] { tmrInitTimer(); }); });
    tmrInit->start();
}

QFileDialog *TFQuintara::createFileDialog(const char *name, const QString &filter, const QString &suffix,
                                          QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(this);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(suffix);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
#ifndef Q_OS_WIN
    dialog->setOption(QFileDialog::DontUseNativeDialog);
#endif
    // Its completion list is a window of its own: one still open when a typed
    // name is confirmed would stay painted over the chart.
    connect(dialog, &QDialog::finished, this, [dialog] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>())
            completer->popup()->hide();
    });
    return dialog;
}

QPushButton *TFQuintara::createToolButton(const char *name, const QString &image, const QString &caption,
                                          QKeySequence::StandardKey shortcut, int left, int top)
{
    auto *button = new QPushButton(pnlTools);
    button->setObjectName(QString::fromLatin1(name));
    // The button shows only its image: the caption is for the tooltip and
    // for a screen reader.
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    // The button's own shortcut is off while the button is, as during a
    // build, and a screen reader announces it with the button.
    button->setShortcut(shortcut);
    button->installEventFilter(new ReturnPressesButton(button));
    button->setGeometry(left, top, 75, 75);
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(48, 48));
    return button;
}

QFrame *TFQuintara::createValueRow(const char *rowName, const char *captionName, const QString &caption,
                                   const char *valuePanelName, const char *valueName, QLabel *&value)
{
    QFrame *row = createPanel(pnlDataGridInfo, rowName, false);
    row->setFixedHeight(32);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *captionArea = new QWidget(row);
    auto *captionLabel = new QLabel(caption, captionArea);
    captionLabel->setObjectName(QString::fromLatin1(captionName));
    // 94 x 14 fits the caption in Tahoma; a substitute font may need more.
    const QSize hint = captionLabel->sizeHint();
    captionLabel->setGeometry(4, 9, std::max(94, hint.width()), std::max(14, hint.height()));
    layout->addWidget(captionArea, 1);

    auto *valuePanel = new QFrame(row);
    valuePanel->setObjectName(QString::fromLatin1(valuePanelName));
    valuePanel->setFrameShape(QFrame::Panel);
    valuePanel->setFrameShadow(QFrame::Sunken);
    valuePanel->setLineWidth(1);
    valuePanel->setFixedWidth(314);
    layout->addWidget(valuePanel);

    value = new QLabel(valuePanel);
    value->setObjectName(QString::fromLatin1(valueName));
    // A screen reader names the value by its caption and reads the value
    // itself as the description, which showValue keeps in step.
    value->setAccessibleName(caption);
    // The value comes from the log file: shown as written, never as markup.
    value->setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setBold(true);
    value->setFont(bold);
    value->move(8, 9);
    showValue(value, QStringLiteral("-"));
    return row;
}

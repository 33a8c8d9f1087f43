#include "ui/MainWindow.h"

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

void MainWindow::createComponents()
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
    m_toolBar = createPanel(this, "toolBar", true);
    m_toolBar->setFixedHeight(82);
    m_openButton = createToolButton("openButton", QStringLiteral(":/images/open.png"), QStringLiteral("Apri\u2026"),
                                  QKeySequence::Open, 8, 3);
    m_printButton = createToolButton("printButton", QStringLiteral(":/images/print.png"), QStringLiteral("Stampa"),
                                QKeySequence::Print, 104, 2);
    m_recordButton = createToolButton("recordButton", QStringLiteral(":/images/record.png"),
                                    QStringLiteral("Salva registro PDF"), QKeySequence::Save, 206, 2);
    m_recordButton->setAccessibleDescription(QStringLiteral("Salva il registro di lavorazione della preparazione in PDF"));
    m_reviewButton = createToolButton("reviewButton", QStringLiteral(":/images/review.png"),
                                      QStringLiteral("Revisione periodica"), QKeySequence(Qt::CTRL | Qt::Key_R), 308, 2);
    connect(m_openButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { openLog(); }); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { print(); }); });
    connect(m_recordButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveRecord(); }); });
    connect(m_reviewButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { review(); }); });
    windowLayout->addWidget(m_toolBar);

    // Chart | splitter | grid panel.
    m_dataView = createPanel(this, "dataView", true);
    windowLayout->addWidget(m_dataView, 1);
    auto *viewLayout = new QHBoxLayout(m_dataView);
    viewLayout->setContentsMargins(1, 1, 1, 1);
    viewLayout->setSpacing(0);

    m_chartPanel = createPanel(m_dataView, "chartPanel", true);
    m_chartPanel->setMinimumWidth(0);
    auto *chartLayout = new QVBoxLayout(m_chartPanel);
    chartLayout->setContentsMargins(1, 1, 1, 1);
    m_chart = new LogChart(m_chartPanel);
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setAccessibleName(QStringLiteral("Grafico della lavorazione"));
    m_chart->setAccessibleDescription(noRunDescription());
    m_series = designLogChart(m_chart->model());
    chartLayout->addWidget(m_chart);

    m_gridPanel = createPanel(m_dataView, "gridPanel", true);
    m_gridPanel->setFixedWidth(422);
    m_splitter = new PanelSplitter(m_gridPanel, m_dataView);
    m_splitter->setObjectName(QStringLiteral("splitter"));

    viewLayout->addWidget(m_chartPanel, 1);
    viewLayout->addWidget(m_splitter);
    viewLayout->addWidget(m_gridPanel);

    auto *gridLayout = new QVBoxLayout(m_gridPanel);
    gridLayout->setContentsMargins(1, 1, 1, 1);
    gridLayout->setSpacing(0);

    m_gridInfo = createPanel(m_gridPanel, "gridInfo", true);
    m_gridInfo->setFixedHeight(72);
    auto *infoLayout = new QVBoxLayout(m_gridInfo);
    infoLayout->setContentsMargins(1, 1, 1, 1);
    infoLayout->setSpacing(0);
    infoLayout->addWidget(createValueRow("preparationNameRow", "preparationNameCaption",
                                         QStringLiteral("Nome preparazione"), "preparationNameValuePanel",
                                         "preparationNameValue", m_preparationNameValue));
    infoLayout->addWidget(createValueRow("preparationDateRow", "preparationDateCaption",
                                         QStringLiteral("Data preparazione"), "preparationDateValuePanel",
                                         "preparationDateValue", m_preparationDateValue));
    QFrame *pnl1 = createPanel(m_gridInfo, "pnl1", false);
    pnl1->setMaximumHeight(11);
    infoLayout->addWidget(pnl1);
    gridLayout->addWidget(m_gridInfo);

    // The record grid.
    m_gridFrame = new QWidget(m_gridPanel);
    m_gridFrame->setObjectName(QStringLiteral("gridFrame"));
    auto *gLayout = new QVBoxLayout(m_gridFrame);
    gLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableView(m_gridFrame);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setAccessibleName(QStringLiteral("Registrazioni"));
    gLayout->addWidget(m_grid);
    gridLayout->addWidget(m_gridFrame, 1);

    m_model = new LogTableModel(this);
    m_model->setObjectName(QStringLiteral("model"));
    m_model->setTable(m_log.table);
    m_grid->setModel(m_model);
    m_model->setRowBackground(&overTemperatureRowColour);
    m_grid->setColumnHidden(LogTableModel::RecId, true);
    const int widths[] = {0, 85, 50, 50, 85, 85, 50};
    for (int column = LogTableModel::Time; column < LogTableModel::ColumnCount; ++column)
        m_grid->setColumnWidth(column, widths[column]);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->setCornerButtonEnabled(false);
    // Tab leaves the grid for the buttons instead of walking a week of
    // cells; the arrow keys walk them.
    m_grid->setTabKeyNavigation(false);
    setTabOrder(m_openButton, m_printButton);
    setTabOrder(m_printButton, m_recordButton);
    setTabOrder(m_recordButton, m_reviewButton);
    setTabOrder(m_reviewButton, m_grid);
    // Fixed row heights keep a week of rows (604,800) cheap to lay out. The
    // header still keeps a record of every row, hidden or not, whatever its
    // sizes: the model makes sure there is room for them before it shows a
    // table.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setSortIndicator(LogTableModel::RecId, Qt::AscendingOrder);
    m_grid->setSortingEnabled(true);
    // A sort the memory was not there for has left the rows as they were:
    // the header shows their order again, and the user is told why once Qt
    // is done with the click that asked for it.
    connect(m_model, &LogTableModel::sortFailed, this, [this](const std::exception_ptr &error) {
        QHeaderView *header = m_grid->horizontalHeader();
        const QSignalBlocker quiet(header);
        header->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
        QTimer::singleShot(0, this, [this, error] { runGuarded(this, [&error] { std::rethrow_exception(error); }); });
    });

    // Open dialog: it keeps its last file from one use to the next.
    m_openDialog = createFileDialog("openDialog", QStringLiteral("Log File (????????.log)"),
                                      QStringLiteral("log"), QFileDialog::AcceptOpen);
    // Save dialog of the PDF record: it asks before a file is replaced.
    m_recordDialog = createFileDialog("recordDialog", QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
                                     QFileDialog::AcceptSave);
    // Save dialog of the periodic review; its CSV goes beside it.
    m_reviewSaveDialog = createFileDialog("reviewSaveDialog", QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
                                          QFileDialog::AcceptSave);

    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(QStringLiteral("startTimer"));
    m_startTimer->setInterval(100);
    connect(m_startTimer, &QTimer::timeout, this, [this] { runGuarded(this, [this] { startUp(); }); });
    m_startTimer->start();
}

QFileDialog *MainWindow::createFileDialog(const char *name, const QString &filter, const QString &suffix,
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

QPushButton *MainWindow::createToolButton(const char *name, const QString &image, const QString &caption,
                                          const QKeySequence &shortcut, int left, int top)
{
    auto *button = new QPushButton(m_toolBar);
    button->setObjectName(QString::fromLatin1(name));
    // The button shows only its image: the caption is for the tooltip and
    // for a screen reader.
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    // The button's own shortcut is off while the button is, as during a
    // load, and a screen reader announces it with the button.
    button->setShortcut(shortcut);
    button->installEventFilter(new ReturnPressesButton(button));
    button->setGeometry(left, top, 75, 75);
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(48, 48));
    return button;
}

QFrame *MainWindow::createValueRow(const char *rowName, const char *captionName, const QString &caption,
                                   const char *valuePanelName, const char *valueName, QLabel *&value)
{
    QFrame *row = createPanel(m_gridInfo, rowName, false);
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

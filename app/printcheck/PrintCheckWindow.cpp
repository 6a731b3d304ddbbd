/*
 * Shows the print check of a set of picture files: a sortable table, the settings it is judged by
 * above it, and the actions on it below. The constructor starts a PrintCheckReader and a timer,
 * and each tick moves the finished rows into m_model until the reader reports its end. A changed
 * setting goes to the model, which works out its figures again without reading a file. The table
 * sees the model through the m_sorted proxy, so a row number from the view must be mapped to the
 * source before it reaches m_model. The CSV holds the rows as shown, while sheets and lab files
 * take the selected ones.
 */
#include "app/printcheck/PrintCheckWindow.h"

#include "app/UserDialogs.h"
#include "app/labexport/LabExport.h"
#include "app/print/OutputFile.h"
#include "calculator/InputLimits.h"
#include "calculator/PaperPresets.h"
#include "form/PixmetraDlg.h"
#include "picture/control/RunWithProgress.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace pixmetra {

namespace {

// A minimum of 0 dpi would let every paper pass.
constexpr int kMinDpiLowest = 1;
// Rows are collected about 25 times a second.
constexpr int kPollMs = 40;
constexpr int kRowsMeasured = 100;
// Two readers leave the window's own thread a core on a two-core machine;
// more than four only wait on the disk.
constexpr unsigned kMostReaders = 4;
// Compared with the preset names stored as item data, not with the shown titles.
const char* const kDefaultPaper = "foto-10x15";

// With a decimal point, so that a size can be typed into the form as shown.
QString Shown(double cm)
{
    return QString::fromStdString(PaperSideText(cm));
}

// A long file name is cut short to leave the note this many characters, so
// that the table needs no sideways scrolling; it keeps at least the second
// count, whole in its tool tip.
constexpr int kNoteChars = 12;
// Wins over the room for the note when the window is too narrow for both.
constexpr int kLeastNameChars = 16;

unsigned ReaderThreads()
{
    // One thread is left to the window where there is more than one: 8 reported threads give 7,
    // cut to 4 readers, 3 give 2, and 1 still gives 1.
    const int ideal = QThread::idealThreadCount();
    return std::clamp(static_cast<unsigned>(ideal > 1 ? ideal - 1 : 1), 1u, kMostReaders);
}

}  // namespace

// One line per row, in UTF-8 without a byte order mark and ended by CR LF, the last one too.
QByteArray CsvText(const std::vector<QStringList>& rows)
{
    QByteArray out;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (QString field : row) {
            // A field holding a comma, a quote or a line break is put in quotes and its own quotes
            // are doubled: a "b" becomes "a ""b""". Other fields go out unchanged.
            if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r'))
                field = '"' + field.replace("\"", "\"\"") + '"';
            fields << field;
        }
        out += fields.join(',').toUtf8() + "\r\n";
    }
    return out;
}

// m_model is a member that also has this window as its parent. Members are destroyed before
// QWidget deletes its children, and the model leaves the list of children then, so it is not
// deleted twice.
PrintCheckWindow::PrintCheckWindow(const std::vector<std::string>& paths, UserDialogs& dialogs,
                                   std::function<bool(const std::string&)> takePicture, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_takePicture(std::move(takePicture)), m_model(this)
{
    setWindowTitle("Druckprüfung");
    // Closing deletes the window, so it must be created with new, and a pointer kept elsewhere
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    m_minDpi = new QSpinBox;
    m_minDpi->setRange(kMinDpiLowest, kMaxDpi);
    m_minDpi->setValue(kDefaultMinDpi);
    m_minDpi->setSuffix(" dpi");
    m_minDpi->setObjectName("minDpi");
    m_paper = new QComboBox;
    m_paper->setObjectName("paper");
    // The items keep the order of the table, because SettingsChanged takes the item's index as the
    // index into PaperPresets().
    for (const PaperPreset& preset : PaperPresets()) {
        m_paper->addItem(QString::fromUtf8(preset.title) + " (" + Shown(preset.widthCm) + " x " +
                             Shown(preset.heightCm) + " cm)",
                         QString::fromUtf8(preset.name));
    }
    m_paper->setCurrentIndex(m_paper->findData(QString::fromUtf8(kDefaultPaper)));
    m_fit = new QComboBox;
    m_fit->setObjectName("fit");
    // The order matters: index 1 means cut in SettingsChanged, and ToSheets hands the index on as
    // it is.
    m_fit->addItems({"mit weissem Rand", "beschnitten (randlos)"});

    auto* settings = new QHBoxLayout;
    auto* minLabel = new QLabel("&Mindestauflösung:");
    minLabel->setBuddy(m_minDpi);
    auto* paperLabel = new QLabel("&Papier:");
    paperLabel->setBuddy(m_paper);
    auto* fitLabel = new QLabel("&Einpassen:");
    fitLabel->setBuddy(m_fit);
    settings->addWidget(minLabel);
    settings->addWidget(m_minDpi);
    settings->addSpacing(12);
    settings->addWidget(paperLabel);
    settings->addWidget(m_paper);
    settings->addSpacing(12);
    settings->addWidget(fitLabel);
    settings->addWidget(m_fit);
    settings->addStretch();

    // The proxy sorts, while the model keeps its rows in the order they arrived.
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(&m_model);
    // By the shown text "1000 x 800" would sort before "900 x 700"; the sort role compares the
    // numbers.
    m_sorted->setSortRole(PrintCheckModel::kSortRole);
    m_table = new QTableView;
    m_table->setModel(m_sorted);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(PrintCheckModel::kName, Qt::AscendingOrder);
    // SelectedPictures asks for selectedRows(), which counts only rows selected across all their
    // columns.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The note takes what the other columns leave and is cut short with
    // "...", its whole text in the tool tip: no sideways scrolling.
    m_table->horizontalHeader()->setSectionResizeMode(PrintCheckModel::kReason, QHeaderView::Stretch);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setWordWrap(false);
    // Widths from the first rows only: measuring ten thousand would stall the window.
    m_table->horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);

    m_progress = new QProgressBar;
    m_progress->setFormat("%p %");
    m_cancel = new QPushButton("Abbrechen");
    m_save = new QPushButton("Als CSV speichern ...");
    m_toSheets = new QPushButton("Auf einen &Bogen ...");
    m_toSheets->setObjectName("toSheets");
    m_forLab = new QPushButton("Für das &Labor speichern ...");
    m_forLab->setObjectName("forLab");
    m_status = new QLabel;
    m_status->setObjectName("status");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_toSheets);
    bottom->addWidget(m_forLab);
    bottom->addWidget(m_save);

    // The controls were made without a parent; adding the layouts to this one makes them children
    // of the window, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    resize(1100, 600);

    // Connected after the fields have their starting values, so filling them sets off no
    // recalculation.
    connect(m_minDpi, &QSpinBox::valueChanged, this, [this] { SettingsChanged(); });
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this] { SettingsChanged(); });
    connect(m_fit, &QComboBox::currentIndexChanged, this, [this] { SettingsChanged(); });
    // Only asks the reader to stop. Poll goes on until the threads have ended and then shows the
    // final text. m_reader is created further down, before the event loop can deliver a click.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_reader->Cancel();
        m_cancel->setEnabled(false);
    });
    connect(m_save, &QPushButton::clicked, this, [this] { SaveCsv(); });
    connect(m_toSheets, &QPushButton::clicked, this, [this] { ToSheets(); });
    connect(m_forLab, &QPushButton::clicked, this, [this] { SaveForLab(); });
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { Activated(index); });
    // Brings in the keyboard too, where Enter activates the current row.
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) { Activated(index); });
    // Brings the model in step with the fields once, since none of the signals has fired yet.
    SettingsChanged();

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this,
            [this] { m_dialogs.ShowHelpPage(m_dialogs.ProgramFolder() + '/' + kHelpFileName, "druckpruefung.html"); });

    m_reader = std::make_unique<PrintCheckReader>();
    // The reach of each preset is worked out with this ccdType while reading, and Derive fits with
    // the one in the settings. SettingsChanged leaves it alone, so the two agree.
    m_reader->Start(paths, m_model.CurrentSettings().ccdType, ReaderThreads());
    m_status->setText("Ordner werden durchsucht ...");
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, [this] { Poll(); });
    m_poll->start(kPollMs);
}

// Destroying the reader cancels a running check and waits for its threads, so closing the window
// early may take until the files in hand are read.
PrintCheckWindow::~PrintCheckWindow() = default;

bool PrintCheckWindow::Reading() const
{
    // The timer stops in the tick that sees the reader finished, so this stays true after a cancel
    // until the threads have ended. It needs m_poll, which the constructor sets last.
    return m_poll->isActive();
}

void PrintCheckWindow::Poll()
{
    const bool finished = m_reader->Finished();  // before taking, so no row is left behind
    // Widths are fitted for the first rows and again at the end, not on every tick, so the columns
    // do not jump while rows arrive.
    const bool first = m_model.rowCount() == 0;
    m_model.Append(m_reader->TakeRows());
    if (first && m_model.rowCount() > 0)
        FitColumns();
    const std::size_t total = m_reader->Total();
    // A range from 0 to 0 makes the bar show a busy movement, as long as the walk through the
    // folders has not given a total.
    m_progress->setRange(0, total == 0 && !finished ? 0 : static_cast<int>(total));
    m_progress->setValue(static_cast<int>(m_reader->Done()));
    // Until there is a total, the text about searching the folders stays.
    if (total != 0)
        m_status->setText(QString("%1 von %2 Dateien gelesen").arg(m_reader->Done()).arg(total));
    if (!finished)
        return;
    m_poll->stop();
    m_cancel->setEnabled(false);
    m_progress->hide();
    FitColumns();
    // Counts the rows of the table, including files that gave no picture.
    const int read = m_model.rowCount();
    const QString count = read == 1 ? QString("1 Datei gelesen") : QString("%1 Dateien gelesen").arg(read);
    m_status->setText(m_reader->Cancelled() ? "abgebrochen: " + count : count);
}

void PrintCheckWindow::FitColumns()
{
    m_table->resizeColumnsToContents();
    // Remembers the width the names would like before FitNameColumn shortens the column, so a
    // wider window can give it back.
    m_nameWidth = m_table->columnWidth(PrintCheckModel::kName);
    FitNameColumn();
}

void PrintCheckWindow::FitNameColumn()
{
    // Nothing has been measured yet; a resize can come before the first rows do.
    if (m_nameWidth == 0)
        return;
    int others = 0;
    for (int column = 0; column < PrintCheckModel::kColumnCount; ++column) {
        if (column != PrintCheckModel::kName && column != PrintCheckModel::kReason)
            others += m_table->columnWidth(column);
    }
    const int glyph = m_table->fontMetrics().averageCharWidth();
    // The header keeps a stretched column at least at its default width.
    const QHeaderView* header = m_table->horizontalHeader();
    const int note =
        std::max({kNoteChars * glyph, header->sectionSizeHint(PrintCheckModel::kReason), header->defaultSectionSize()});
    // With a viewport of 1100, other columns of 600 and a note of 100, 400 remain, so names
    // wanting 520 get 400 and names wanting 300 get 300. In a narrow window the room may even be
    // negative; with a glyph of 7 the names then still get up to 112.
    const int room = m_table->viewport()->width() - others - note;
    m_table->setColumnWidth(PrintCheckModel::kName, std::min(m_nameWidth, std::max(room, kLeastNameChars * glyph)));
}

void PrintCheckWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitNameColumn();
}

// Escape closes this window only; the form stays.
void PrintCheckWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PrintCheckWindow::SettingsChanged()
{
    // Starts from the current settings so that ccdType, which has no field here, is kept.
    PrintCheckModel::Settings settings = m_model.CurrentSettings();
    settings.minDpi = m_minDpi->value();
    // The box reports -1 when nothing is chosen, which becomes the first preset.
    settings.paper = static_cast<std::size_t>(std::max(0, m_paper->currentIndex()));
    settings.cut = m_fit->currentIndex() == 1;
    m_model.SetSettings(settings);
}

std::vector<QStringList> PrintCheckWindow::ShownRows() const
{
    std::vector<QStringList> rows;
    QStringList header;
    for (int column = 0; column < m_sorted->columnCount(); ++column)
        header << m_sorted->headerData(column, Qt::Horizontal).toString();
    // The header is the first row, and CsvRows relies on that.
    rows.push_back(header);
    // Goes through the proxy, so the rows come in the order the user sorted them.
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < m_sorted->columnCount(); ++column)
            fields << m_sorted->index(row, column).data().toString();
        rows.push_back(fields);
    }
    return rows;
}

std::vector<QStringList> PrintCheckWindow::CsvRows() const
{
    std::vector<QStringList> rows = ShownRows();
    rows.front() << m_model.FigureHeaders();
    // Figures expects a row of the model, hence the mapping; the + 1 steps over the header. A file
    // without a picture adds empty fields, so all lines stay equally long.
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        rows[std::size_t(row) + 1] << m_model.Figures(m_sorted->mapToSource(m_sorted->index(row, 0)).row());
    return rows;
}

void PrintCheckWindow::SaveCsv()
{
    const std::optional<QString> path = m_dialogs.SaveFile(this, "druckpruefung.csv", "CSV-Dateien (*.csv)");
    if (!path)
        return;
    // Beside the old file and renamed over it, so a failed save keeps it;
    // a pipe or a device is refused, not waited on.
    const QByteArray csv = CsvText(CsvRows());
    // The name goes out in the file system's own encoding, as the paths of the pictures do.
    const std::string failure = WriteOutputFile(QFile::encodeName(*path).toStdString(), csv.constData(),
                                                std::size_t(csv.size()), PipeTarget::Refuse);
    if (!failure.empty()) {
        m_dialogs.Warning(this, "Fehler", QString::fromStdString(failure));
        return;
    }
    m_status->setText("gespeichert: " + *path);
}

std::vector<std::string> PrintCheckWindow::SelectedPictures() const
{
    // The selection lists rows in no promised order; sorting the view's row numbers gives the
    // order shown in the table.
    std::vector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> paths;
    for (const int row : rows) {
        const QModelIndex source = m_sorted->mapToSource(m_sorted->index(row, 0));
        // A file that gave no picture has a reason and no pixels.
        if (!m_model.data(m_model.index(source.row(), PrintCheckModel::kReason), Qt::DisplayRole)
                 .toString()
                 .isEmpty() &&
            m_model.data(m_model.index(source.row(), PrintCheckModel::kPixels), Qt::DisplayRole).toString().isEmpty())
            continue;
        paths.push_back(m_model.data(source, PrintCheckModel::kPathRole).toByteArray().toStdString());
    }
    return paths;
}

void PrintCheckWindow::ToSheets()
{
    const std::vector<std::string> paths = SelectedPictures();
    if (paths.empty()) {
        m_status->setText("Bitte zuerst Bilder in der Liste markieren.");
        return;
    }
    // Without a receiver set, the button does nothing further.
    if (m_openSheets)
        m_openSheets(paths, PaperPresets()[m_model.CurrentSettings().paper].name, m_fit->currentIndex());
}

void PrintCheckWindow::SaveForLab()
{
    const std::vector<std::string> paths = SelectedPictures();
    if (paths.empty()) {
        m_status->setText("Bitte zuerst Bilder in der Liste markieren.");
        return;
    }
    const std::optional<QString> folder = m_dialogs.ChooseFolder(this, "Ordner für die Labordateien");
    if (!folder)
        return;
    const PaperPreset& paper = PaperPresets()[m_model.CurrentSettings().paper];
    // Every selected picture goes in with the same paper and fit, those set in the window now.
    LabExportRequest request;
    request.folder = QFile::encodeName(*folder).toStdString();
    request.ccdType = m_model.CurrentSettings().ccdType;
    for (const std::string& path : paths) {
        request.prints.push_back(LabPrint{path, paper.name, paper.widthCm, paper.heightCm, 1,
                                          m_model.CurrentSettings().cut ? LabFit::Cut : LabFit::Borders});
    }
    LabExportResult result;
    Operation operation;
    // Takes request and result by reference, so the second call sees the overwrite flag and
    // replaces the first result.
    const auto run = [&] {
        RunWithProgress(
            this, ProgressShown{"Dateien für das Labor werden geschrieben ...", kLoadProgressDelay, true},
            [&](Operation& op) { result = ExportLabFiles(request, &op); }, operation);
    };
    run();
    // Files of an earlier export are replaced only when the user says so.
    if (!result.taken.empty() && !operation.Cancelled() &&
        m_dialogs.Confirm(this, "Für das Labor speichern",
                          QString::fromStdString(result.failure.substr(0, result.failure.find(" Nichts"))) +
                              " Die vorhandenen Dateien ersetzen?",
                          "Ersetzen")) {
        request.overwrite = true;
        run();
    } else if (!result.taken.empty()) {
        // Here the user has declined, or cancelled while files were in the way, and no second run
        // follows.
        m_status->setText("Nichts für das Labor gespeichert: " + QString::fromStdString(result.failure));
        return;
    }
    // Tested before the failure, so a cancelled export ends with a line of status instead of a
    // warning. After a second run these checks see its result.
    if (result.cancelled || operation.Cancelled()) {
        m_status->setText("Speichern für das Labor abgebrochen");
        return;
    }
    if (!result) {
        m_dialogs.Warning(this, "Für das Labor speichern", QString::fromStdString(result.failure));
        return;
    }
    m_status->setText(QString("%1 Dateien und %2 gespeichert in %3")
                          .arg(result.rows.size())
                          .arg(QString::fromUtf8(kLabOrderListName))
                          .arg(*folder));
}

void PrintCheckWindow::Activated(const QModelIndex& index)
{
    // The index comes from the view and so belongs to the proxy. An invalid one maps to an invalid
    // one and is dropped.
    const QModelIndex source = m_sorted->mapToSource(index);
    if (!source.isValid())
        return;
    const QByteArray path = m_model.data(source, PrintCheckModel::kPathRole).toByteArray();
    // The callback answers false when the picture was not taken; the window then says so and stays
    // open.
    if (!m_takePicture(path.toStdString()))
        m_status->setText("Das Hauptfenster nimmt ein Bild erst, wenn ein Modus mit „OK“ gewählt ist.");
}

}  // namespace pixmetra

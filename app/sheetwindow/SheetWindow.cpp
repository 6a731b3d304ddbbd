/*
 * Lets the user put prints together, shows how they pack onto sheets, and prints or saves the
 * result. The table's rows and m_paths run in parallel, and together with the sheet fields they
 * are the whole input. A change to them leads to Replan, which plans through Order and PlanFor and
 * refreshes the summary, buttons and drawing. Printing, preview, PDF and lab file each plan again
 * through PlanOrWarn before they write, and long decoding runs under RunWithProgress.
 */
#include "app/sheetwindow/SheetWindow.h"

#include "app/FileFilter.h"
#include "app/UserDialogs.h"
#include "app/print/PrintDialogs.h"
#include "app/print/SheetPainter.h"
#include "app/print/SheetPrint.h"
#include "app/printsheet/SheetLabFile.h"
#include "app/printsheet/SheetsOutput.h"
#include "app/sheetwindow/SheetView.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "form/PixmetraDlg.h"
#include "lab/LabFiles.h"
#include "picture/control/RunWithProgress.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pixmetra {
namespace {

// The order must match the header labels set in the constructor; kColumns is the number of
// columns.
enum PrintColumn { kPicture, kPaper, kCopies, kFit, kColumns };

const char* const kDefaultPaper = "foto-10x15";
// This and kRoll are stored as entry data beside preset names. PlanFor tests for both before it
// looks a preset up.
const char* const kPrinterPage = "printer";
const char* const kRoll = "roll";
constexpr double kDefaultRollCm = 20.3;
// Lies below the real margins and is the spin box's minimum, the one value for which Qt shows the
// special text. The code treats any negative value as automatic.
constexpr double kAutomaticMargin = -1.0;
constexpr int kMostCopies = 999;
constexpr double kMostSpacingMm = 50.0;
const char* const kHelpPage = "druckbogen.html";

QString FileNameOf(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// Reads a positive number with a comma or a point, whatever the locale. The whole text must be
// used up: "12,5" gives 12.5, while "1.2.3" stops after 1.2 and is refused, as are "0" and an
// empty text.
std::optional<double> Centimetres(QString text)
{
    text = text.trimmed().replace(',', '.');
    const QByteArray bytes = text.toLatin1();
    double value = 0.0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size() || !(value > 0.0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The box is editable, so its text may be anything; ParseTypedPaper judges it when the order is
// read.
QComboBox* PaperBox()
{
    auto* box = new QComboBox;
    box->setEditable(true);
    for (const PaperPreset& preset : PaperPresets())
        box->addItem(QString::fromUtf8(preset.name));
    box->setCurrentText(QString::fromUtf8(kDefaultPaper));
    box->setToolTip("Ein Papier nach Namen (foto-10x15, A4, 8x10in) oder seine Grösse in cm (12.5 x 17.5)");
    return box;
}

// The position of an entry is its meaning: Order turns index 1 into Cut, 2 into Stretched and the
// rest into Borders. A new entry has to be added there as well.
QComboBox* FitBox()
{
    auto* box = new QComboBox;
    box->addItems({"mit weissem Rand", "beschnitten (randlos)", "verzerrt (füllend)"});
    return box;
}

// A picture's small version for one planned part of it, and the version
// of the file it was planned from.
std::string ThumbnailKey(const SheetPrintJob& job)
{
    const SheetLayout& l = job.layout;
    // The key holds what decides the small picture: file, printed size, part shown, and the file's
    // inode, time and size. The number of copies and the place on the sheet are left out, so
    // changing them reuses the picture, while a file saved anew gets a new key.
    return job.picturePath + '\n' + FormatGeneral15(l.printed.width) + ' ' + FormatGeneral15(l.printed.height) + ' ' +
           FormatGeneral15(l.part.left) + ' ' + FormatGeneral15(l.part.top) + ' ' + FormatGeneral15(l.part.width) +
           ' ' + FormatGeneral15(l.part.height) + ' ' + std::to_string(job.planned.inode) + ' ' +
           std::to_string(job.planned.modifiedNs) + ' ' + std::to_string(job.planned.size);
}

}  // namespace

// Preset names are tried first, because some of them look like sizes: "8x10in" would not match the
// pattern, which knows no inches. "12,5 x 17,5 cm" is no preset and gives 12.5 by 17.5 with an
// empty name.
std::optional<TypedPaper> ParseTypedPaper(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (const PaperPreset* preset = FindPaperPreset(trimmed.toStdString()))
        return TypedPaper{preset->name, preset->widthCm, preset->heightCm};
    // Static, so the pattern is compiled once. It lets "1,2,3" through as a number; Centimetres
    // then refuses it.
    static const QRegularExpression size(QStringLiteral("^([0-9.,]+)\\s*[xX×]\\s*([0-9.,]+)\\s*(cm)?$"));
    const QRegularExpressionMatch match = size.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<double> width = Centimetres(match.captured(1));
    const std::optional<double> height = Centimetres(match.captured(2));
    if (!width || !height)
        return std::nullopt;
    return TypedPaper{"", *width, *height};
}

// Builds the widgets, then connects them, then adds the pictures. Initial values are set before
// the connections, so they cause no planning, and AddPictures comes last because its Replan
// touches the list, fields, buttons, summary and view.
SheetWindow::SheetWindow(const std::vector<std::string>& paths, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_dialogs(dialogs),
      m_desktopPrintDialogs(std::make_unique<DesktopPrintDialogs>()),
      m_printDialogs(m_desktopPrintDialogs.get())
{
    setWindowTitle(kSheetWindowTitle);
    // Closing deletes the window, so it has to be created with new and not be used after it is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);

    m_prints = new QTableWidget(0, kColumns);
    m_prints->setObjectName("prints");
    m_prints->setHorizontalHeaderLabels({"Bild", "Papier", "Anzahl", "Einpassen"});
    m_prints->verticalHeader()->hide();
    m_prints->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_prints->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fields keep their widths; the file name takes what they leave.
    m_prints->horizontalHeader()->setStretchLastSection(true);
    m_prints->setColumnWidth(kPicture, m_prints->fontMetrics().averageCharWidth() * 24);

    auto* add = new QPushButton("Bilder &hinzufügen ...");
    auto* remove = new QPushButton("&Entfernen");
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch();

    // Each entry shows a title and carries a fixed name as data. Code picks and compares by the
    // data, so titles and their order may change freely.
    m_sheet = new QComboBox;
    m_sheet->setObjectName("sheet");
    m_sheet->addItem("Seite des Druckers", QString::fromUtf8(kPrinterPage));
    // The lookup result is used unchecked, so these four names must remain among the presets.
    for (const char* name : {"A4", "A3", "A5", "Letter"})
        m_sheet->addItem(QString::fromUtf8(FindPaperPreset(name)->title), QString::fromUtf8(name));
    for (const PaperPreset& preset : PaperPresets()) {
        // Presets with a roll width are offered as sheets of their fixed preset size; only the
        // entry "Rolle (Breite)" leaves the length open.
        if (preset.rollInches > 0.0)
            m_sheet->addItem(QString::fromUtf8(preset.title), QString::fromUtf8(preset.name));
    }
    m_sheet->addItem("Rolle (Breite)", QString::fromUtf8(kRoll));
    m_sheet->setCurrentIndex(m_sheet->findData(QStringLiteral("A4")));
    m_roll = new QDoubleSpinBox;
    m_roll->setObjectName("roll");
    m_roll->setRange(1.0, 300.0);
    m_roll->setDecimals(1);
    m_roll->setSuffix(" cm");
    m_roll->setValue(kDefaultRollCm);
    m_gap = new QDoubleSpinBox;
    m_gap->setObjectName("gap");
    m_gap->setRange(0.0, kMostSpacingMm);
    m_gap->setDecimals(1);
    m_gap->setSuffix(" mm");
    m_gap->setValue(kSheetGapMm);
    m_margin = new QDoubleSpinBox;
    m_margin->setObjectName("margin");
    m_margin->setRange(kAutomaticMargin, kMostSpacingMm);
    m_margin->setDecimals(1);
    m_margin->setSuffix(" mm");
    m_margin->setSpecialValueText("automatisch");
    m_margin->setValue(kAutomaticMargin);
    m_margin->setToolTip("Automatisch: der bedruckbare Bereich des Druckers, für ein PDF 5 mm");
    m_labDpi = new QSpinBox;
    m_labDpi->setObjectName("labDpi");
    m_labDpi->setRange(72, 2400);
    m_labDpi->setValue(kLabDefaultDpi);
    m_labDpi->setSuffix(" dpi");

    // Two rows of fields below the list, which keeps the window's width.
    auto* sheetGrid = new QGridLayout;
    int field = 0;
    // Fills the grid three fields to a row, each taking two columns for label and widget. The
    // fifth field has number 4, so it goes to row 4 / 3 = 1 and columns 2 and 3. The buddy makes
    // the label's shortcut key reach the widget.
    const auto labelled = [sheetGrid, &field](const char* text, QWidget* widget) {
        auto* label = new QLabel(QString::fromUtf8(text));
        label->setBuddy(widget);
        const int row = field / 3;
        const int column = field % 3 * 2;
        sheetGrid->addWidget(label, row, column);
        sheetGrid->addWidget(widget, row, column + 1);
        ++field;
    };
    labelled("&Bogen:", m_sheet);
    labelled("&Rollenbreite:", m_roll);
    labelled("A&uflösung für das Labor:", m_labDpi);
    labelled("&Abstand:", m_gap);
    labelled("Ra&nd:", m_margin);
    sheetGrid->setColumnStretch(1, 1);
    auto* sheetGroup = new QGroupBox("Bogen");
    sheetGroup->setLayout(sheetGrid);

    auto* top = new QVBoxLayout;
    top->addWidget(m_prints, 1);
    top->addLayout(listButtons);
    top->addWidget(sheetGroup);

    m_view = new SheetView;
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_view);
    // The view sets its own size in Show; a resizable scroll area would stretch it instead of
    // scrolling.
    m_scroll->setWidgetResizable(false);
    // Room for the tallest sheet where the screen has it; on a small screen
    // at a large scale the sheet scrolls rather than the buttons leaving it.
    m_scroll->setMinimumHeight(kSheetViewHeight / 2);
    m_summary = new QLabel;
    m_summary->setObjectName("summary");
    m_summary->setWordWrap(true);

    m_print = new QPushButton("&Drucken ...");
    m_preview = new QPushButton("Druck&vorschau");
    m_pdf = new QPushButton("Als &PDF speichern ...");
    m_lab = new QPushButton("Bogen für das &Labor speichern ...");
    auto* close = new QPushButton("&Schliessen");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_print, m_preview, m_pdf, m_lab})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);

    // The lab resolution is not connected, since it changes the pixels of the lab file but not the
    // plan.
    connect(add, &QPushButton::clicked, this, [this] { ChoosePictures(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(m_sheet, &QComboBox::currentIndexChanged, this, [this] { Replan(); });
    connect(m_roll, &QDoubleSpinBox::valueChanged, this, [this] { Replan(); });
    connect(m_gap, &QDoubleSpinBox::valueChanged, this, [this] { Replan(); });
    connect(m_margin, &QDoubleSpinBox::valueChanged, this, [this] { Replan(); });
    connect(m_print, &QPushButton::clicked, this, [this] { Print(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { Preview(); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { SavePdf(); });
    connect(m_lab, &QPushButton::clicked, this, [this] { SaveSheetForLab(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this,
            [this] { m_dialogs.ShowHelpPage(m_dialogs.ProgramFolder() + '/' + kHelpFileName, kHelpPage); });

    resize(1000, 720);
    AddPictures(paths);
}

SheetWindow::~SheetWindow() = default;

void SheetWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Adds all the rows before planning once, so a large set is not planned again for each picture.
// With no paths it still plans, which puts the hint about an empty list into the summary.
void SheetWindow::AddPictures(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        AddRow(path);
    Replan();
}

void SheetWindow::AddRow(const std::string& path)
{
    const int row = m_prints->rowCount();
    m_prints->insertRow(row);
    // Goes to the same index as the new row; Order and RemoveSelected count on that.
    m_paths.push_back(path);
    auto* name = new QTableWidgetItem(FileNameOf(path));
    name->setToolTip(QFile::decodeName(QByteArray::fromStdString(path)));
    m_prints->setItem(row, kPicture, name);
    QComboBox* paper = PaperBox();
    m_prints->setCellWidget(row, kPaper, paper);
    auto* copies = new QSpinBox;
    // Raising the minimum to 1 changes the box's value from 0 and emits valueChanged, one reason
    // why the signals are connected only at the end of this method.
    copies->setRange(1, kMostCopies);
    m_prints->setCellWidget(row, kCopies, copies);
    QComboBox* fit = FitBox();
    m_prints->setCellWidget(row, kFit, fit);
    // The fields' own widths: the header measures only items, not fields.
    for (const int column : {kPaper, kCopies, kFit}) {
        const int wanted = m_prints->cellWidget(row, column)->sizeHint().width();
        // The column only grows, so a later row does not squeeze earlier ones.
        m_prints->setColumnWidth(column, std::max(m_prints->columnWidth(column), wanted));
    }
    // The handlers do not capture the row number, because removing a row above would make it
    // stale; they read the whole list again.
    connect(paper, &QComboBox::currentTextChanged, this, [this] { Replan(); });
    connect(copies, &QSpinBox::valueChanged, this, [this] { Replan(); });
    connect(fit, &QComboBox::currentIndexChanged, this, [this] { Replan(); });
}

// Removes from the bottom up, so the indices still waiting stay right. With rows 1 and 3 selected,
// taking 1 first would move the old row 3 to 2, and the wrong picture would go. Table and m_paths
// lose the same index each time.
void SheetWindow::RemoveSelected()
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_prints->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorting through reverse iterators gives the largest row first.
    std::sort(rows.rbegin(), rows.rend());
    for (const int row : rows) {
        m_prints->removeRow(row);
        m_paths.erase(m_paths.begin() + row);
    }
    Replan();
}

void SheetWindow::ChoosePictures()
{
    const std::vector<QString> chosen = m_dialogs.ChoosePrintCheckSet(this, ParseFileFilter(ImageFilter()));
    std::vector<std::string> paths;
    for (const QString& path : chosen) {
        // A folder gives no print of its own.
        if (QFileInfo(path).isFile())
            paths.push_back(QFile::encodeName(path).toStdString());
    }
    // A cancelled dialog gives no paths, and the plan then stays as it is.
    if (!paths.empty())
        AddPictures(paths);
}

// The row must exist, here and in the two setters below. They change the widgets themselves, so a
// new value replans through the same signals as the user's own input.
void SheetWindow::SetPaper(int row, const QString& paper)
{
    qobject_cast<QComboBox*>(m_prints->cellWidget(row, kPaper))->setCurrentText(paper);
}

void SheetWindow::SetCopies(int row, int copies)
{
    qobject_cast<QSpinBox*>(m_prints->cellWidget(row, kCopies))->setValue(copies);
}

void SheetWindow::SetFit(int row, int fit)
{
    qobject_cast<QComboBox*>(m_prints->cellWidget(row, kFit))->setCurrentIndex(fit);
}

// The entry is the stored data, such as "A4", "printer" or "roll", not the title shown. A width of
// zero or less leaves the roll width alone.
void SheetWindow::SetSheet(const QString& entry, double rollWidthCm)
{
    if (rollWidthCm > 0.0)
        m_roll->setValue(rollWidthCm);
    m_sheet->setCurrentIndex(m_sheet->findData(entry));
}

// Any negative margin means automatic; 0 is a real margin of nothing. Each box that changes
// replans by itself.
void SheetWindow::SetSpacing(double gapMm, double marginMm)
{
    m_gap->setValue(gapMm);
    m_margin->setValue(marginMm < 0.0 ? kAutomaticMargin : marginMm);
}

// Reads the table into order items, row by row. The first text that is no paper sets failure and
// gives an empty list. An empty list without a failure means there are no rows, so callers must
// pass an empty failure and test it first.
std::vector<SheetOrderItem> SheetWindow::Order(QString& failure) const
{
    std::vector<SheetOrderItem> order;
    for (int row = 0; row < m_prints->rowCount(); ++row) {
        const QString paperText = qobject_cast<QComboBox*>(m_prints->cellWidget(row, kPaper))->currentText();
        const std::optional<TypedPaper> paper = ParseTypedPaper(paperText);
        if (!paper) {
            failure = FileNameOf(m_paths[std::size_t(row)]) + ": „" + paperText + "“ ist kein Papier.";
            return {};
        }
        SheetOrderItem item;
        item.picturePath = m_paths[std::size_t(row)];
        item.paperName = paper->name;
        item.paperWidthCm = paper->widthCm;
        item.paperHeightCm = paper->heightCm;
        item.copies = qobject_cast<QSpinBox*>(m_prints->cellWidget(row, kCopies))->value();
        const int fit = qobject_cast<QComboBox*>(m_prints->cellWidget(row, kFit))->currentIndex();
        item.fit = fit == 1 ? LabFit::Cut : fit == 2 ? LabFit::Stretched : LabFit::Borders;
        order.push_back(std::move(item));
    }
    return order;
}

bool SheetWindow::PlanOrWarn(bool forPdf, PlannedSheets& planned)
{
    QString failure;
    if (PlanFor(forPdf, planned, failure))
        return true;
    Warn(failure);
    return false;
}

// Collects order, paper and spacing from the fields and plans them without showing any message, so
// Replan can put the reason into the summary while PlanOrWarn opens a warning. On false, failure
// holds the reason. forPdf matters only for the automatic margin with the printer's page.
bool SheetWindow::PlanFor(bool forPdf, PlannedSheets& planned, QString& failure)
{
    const std::vector<SheetOrderItem> order = Order(failure);
    if (!failure.isEmpty())
        return false;
    if (order.empty()) {
        failure = "Noch kein Bild auf dem Bogen.";
        return false;
    }
    SheetPaper paper;
    SheetSpacing spacing;
    spacing.gap = m_gap->value();
    const QString sheet = m_sheet->currentData().toString();
    double automaticMargin = kSheetMarginMm;
    if (sheet == kPrinterPage) {
        const QPageLayout page = m_printer.pageLayout();
        // Qt gives the page in points, 72 to the inch: 595 points wide is 595 * 25.4 / 72, about
        // 210 mm.
        const QSizeF size = page.fullRectPoints().size() * (kMillimetresPerInch / 72.0);
        paper.width = size.width();
        paper.height = size.height();
        if (!forPdf) {
            const QMarginsF margins = page.marginsPoints() * (kMillimetresPerInch / 72.0);
            // The packing knows one margin for all sides, so the widest of the printer's four is
            // taken. Margins of 4, 4, 4 and 12.7 mm give 12.7, which keeps prints out of every
            // unprintable edge.
            automaticMargin = std::max({margins.left(), margins.top(), margins.right(), margins.bottom(), 0.0});
        }
    } else if (sheet == kRoll) {
        // A roll of 20.3 cm is 203 mm wide. No height is set here, as the roll flag marks the
        // length as open.
        paper.width = m_roll->value() * kMillimetresPerCentimetre;
        paper.roll = true;
    } else {
        const PaperPreset* preset = FindPaperPreset(sheet.toStdString());
        paper.width = preset->widthCm * kMillimetresPerCentimetre;
        paper.height = preset->heightCm * kMillimetresPerCentimetre;
    }
    // A typed margin wins over the automatic one, even when it is 0.
    spacing.margin = m_margin->value() < 0.0 ? automaticMargin : m_margin->value();
    planned = PlanSheets(order, paper, spacing);
    // Three kinds of failure are told apart: a picture that could not be read or planned, one
    // reason against the packing as a whole, and a list of reasons. The list is joined, so the
    // user sees them together.
    if (!planned.failure.empty()) {
        failure = QString::fromStdString(planned.failure);
        return false;
    }
    if (!planned.plan.refusal.empty()) {
        failure = QString::fromStdString(planned.plan.refusal);
        return false;
    }
    if (!planned.plan.refusals.empty()) {
        QStringList reasons;
        for (const std::string& reason : planned.plan.refusals)
            reasons << QString::fromStdString(reason);
        failure = reasons.join(' ');
        return false;
    }
    return true;
}

QString SheetWindow::Summary() const
{
    return m_summary->text();
}

// Brings everything shown in line with the fields: plans, switches the buttons, writes the summary
// and gathers small pictures for the drawing. It plans as for the printer, so with the printer's
// page and an automatic margin a PDF may be packed differently.
void SheetWindow::Replan()
{
    QString failure;
    m_planned = PlannedSheets{};
    const bool planned = PlanFor(false, m_planned, failure);
    m_roll->setEnabled(m_sheet->currentData().toString() == kRoll);
    for (QPushButton* button : {m_print, m_preview, m_pdf, m_lab})
        button->setEnabled(planned);
    if (!planned) {
        m_summary->setText(failure);
        // Takes the plan away from the view, so it does not draw one that failed.
        m_view->Show(nullptr, {});
        return;
    }
    const std::size_t sheets = m_planned.plan.sheets.size();
    m_summary->setText(
        QString("%1 Bogen, %2 % des Papiers bleiben frei")
            .arg(sheets)
            .arg(QString::fromStdString(FormatInteger(int(std::lround(m_planned.plan.UnusedPercent()))))));
    // Small pictures for the drawing, off the window's thread.
    const std::size_t shown = std::min<std::size_t>(sheets, kMostSheetsShown);
    // Lists each picture still to be decoded once, even if several rows or sheets need the same
    // one. The job pointers lead into m_planned.prints, which must keep its elements until the
    // decoding is over.
    std::vector<std::pair<std::string, const SheetPrintJob*>> missing;
    for (std::size_t s = 0; s < shown; ++s) {
        for (const PlacedPrint& placed : m_planned.plan.sheets[s].prints) {
            const SheetPrintJob& job = m_planned.prints[placed.print];
            const std::string key = ThumbnailKey(job);
            if (m_thumbnails.count(key) == 0 &&
                std::none_of(missing.begin(), missing.end(), [&key](const auto& m) { return m.first == key; }))
                missing.emplace_back(key, &job);
        }
    }
    if (!missing.empty()) {
        std::vector<PrintPicture> decoded;
        Operation operation;
        RunWithProgress(
            this, ProgressShown{"Vorschau wird berechnet ...", kLoadProgressDelay, true},
            [&missing, &decoded](Operation& op) {
                for (const auto& [key, job] : missing) {
                    // A cancel leaves decoded shorter than missing. Results are added in the order
                    // of missing, so decoded[i] still belongs to missing[i], and the loop below
                    // stops at decoded.size().
                    if (op.Cancelled())
                        return;
                    decoded.push_back(DecodeForPrint(job->picturePath, job->layout, kSheetViewDpi, kSheetViewDpi, &op,
                                                     &job->planned));
                }
            },
            operation);
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            // A failed or cancelled one is tried again next time.
            if (decoded[i])
                m_thumbnails[missing[i].first] = std::move(decoded[i]);
        }
    }
    // One set per shown sheet, in sheet order, as the view expects. A picture that was not decoded
    // is left out, and its print stays an outline.
    std::vector<SheetPictures> pictures(shown);
    for (std::size_t s = 0; s < shown; ++s) {
        for (const PlacedPrint& placed : m_planned.plan.sheets[s].prints) {
            const auto found = m_thumbnails.find(ThumbnailKey(m_planned.prints[placed.print]));
            if (found != m_thumbnails.end())
                pictures[s].pictures.emplace(placed.print, found->second);
        }
    }
    // The view keeps this pointer, which is why the plan is a member and not a local variable.
    m_view->Show(&m_planned, std::move(pictures));
}

void SheetWindow::Warn(const QString& text)
{
    m_dialogs.Warning(this, kSheetWindowTitle, text);
}

void SheetWindow::Print()
{
    // The job's title names the first picture, as a single print's does.
    m_printer.setDocName(QStringLiteral("Pixmetra - Druckbogen ") +
                         (m_paths.empty() ? QString() : FileNameOf(m_paths.front())));
    // Planning follows the dialog, because the choice there can change the page size and margins
    // that PlanFor reads from m_printer.
    if (!m_printDialogs->ChoosePrinter(this, m_printer))
        return;
    PlannedSheets planned;
    if (!PlanOrWarn(false, planned))
        return;
    // PrintSheets calls this once per sheet and paints between the calls. Only the decoding goes
    // through RunWithProgress; the painter stays with the thread that began it.
    const std::string printed = PrintSheets(m_printer, planned, [this, &planned](std::size_t sheet, double dpi) {
        SheetPictures pictures;
        Operation operation;
        RunWithProgress(
            this, ProgressShown{"Bilder werden für den Druck gelesen ...", kLoadProgressDelay, true},
            [&](Operation& op) { pictures = DecodeSheetPictures(planned, sheet, dpi, &op); }, operation);
        return pictures;
    });
    // A cancel comes back as this very text, so it must stay the same as in PrintSheets; the user
    // who cancelled gets no warning.
    if (!printed.empty() && printed != "Abgebrochen.")
        Warn(QString::fromStdString(printed));
}

void SheetWindow::Preview()
{
    PlannedSheets planned;
    if (!PlanOrWarn(false, planned))
        return;
    // The callback holds planned by reference, so it may run only while this method has not
    // returned. No decoder is passed, so PrintSheets decodes the pictures itself each time the
    // preview asks for the pages.
    m_printDialogs->ShowPreview(this, m_printer, [&planned](QPrinter& printer) { PrintSheets(printer, planned); });
}

void SheetWindow::SavePdf()
{
    const std::optional<QString> path = m_dialogs.SaveFile(this, "druckbogen.pdf", "PDF-Dateien (*.pdf)");
    if (!path)
        return;
    PlannedSheets planned;
    // Planned for a PDF: the automatic margin is then the fixed one, even with the printer's page
    // chosen.
    if (!PlanOrWarn(true, planned))
        return;
    std::string written;
    Operation operation;
    // The path is turned into the file system's bytes, the form the writer takes.
    const std::string target = QFile::encodeName(*path).toStdString();
    RunWithProgress(
        this, ProgressShown{"PDF wird geschrieben ...", kLoadProgressDelay, true},
        [&](Operation& op) { written = WriteSheetsPdf(target, planned, kPdfDpi, PipeTarget::Refuse, &op); }, operation);
    // After a cancel any text is dropped, whichever step it came from.
    if (!written.empty() && !operation.Cancelled())
        Warn(QString::fromStdString(written));
}

void SheetWindow::SaveSheetForLab()
{
    const std::optional<QString> path = m_dialogs.SaveFile(this, "druckbogen.jpg", "JPEG-Dateien (*.jpg)");
    if (!path)
        return;
    PlannedSheets planned;
    // A lab file has no printer margins either, so it is planned like the PDF.
    if (!PlanOrWarn(true, planned))
        return;
    const QFileInfo chosen(*path);
    // Read before the work starts, because widgets may be touched only from the window's thread.
    const int dpi = m_labDpi->value();
    std::string written;
    Operation operation;
    RunWithProgress(
        this, ProgressShown{"Labordatei wird geschrieben ...", kLoadProgressDelay, true},
        [&](Operation& op) {
            // Further sheets beside the first as NAME_2.jpg, NAME_3.jpg ...; the
            // file dialog asked before replacing the first only.
            for (std::size_t s = 0; s < planned.plan.sheets.size() && written.empty(); ++s) {
                // For "bogen.v2.jpg" the second sheet becomes "bogen.v2_2.jpg", since
                // completeBaseName cuts off only the last suffix.
                const QString name = s == 0 ? chosen.filePath()
                                            : chosen.path() + '/' + chosen.completeBaseName() + '_' +
                                                  QString::number(s + 1) + '.' + chosen.suffix();
                // Only the first sheet may replace a file. If "NAME_2.jpg" already exists, the
                // write fails, the loop ends with that reason, and the sheets written before it
                // remain on disk.
                written = WriteSheetLabFile(QFile::encodeName(name).toStdString(), planned, s, dpi, s == 0, &op);
            }
        },
        operation);
    if (!written.empty() && !operation.Cancelled())
        Warn(QString::fromStdString(written));
}

}  // namespace pixmetra

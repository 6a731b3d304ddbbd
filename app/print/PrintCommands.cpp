#include "app/print/PrintCommands.h"

#include "app/UserDialogs.h"
#include "app/print/PrintDialogs.h"
#include "app/print/SheetPainter.h"
#include "form/Modes.h"
#include "picture/control/RunWithProgress.h"
#include "res/ControlIds.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLocale>
#include <QPageSize>
#include <QWidget>

#include <chrono>

namespace pixmetra {
namespace {

// A decode that takes longer than this shows its progress.
constexpr std::chrono::milliseconds kProgressAfter{500};

// A reason that does not name the picture gets its name in front.
std::string NamingThePicture(const std::string& path, const std::string& reason)
{
    const std::string name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName().toStdString();
    if (name.empty() || reason.find(name) != std::string::npos)
        return reason;
    return "„" + name + "“: " + reason;
}

bool ResultsStand(const CalculatorRecord& r)
{
    return r.m_bResultValid && !r.m_strPaperH.empty() && !r.m_strImagePath.empty();
}

// A menu entry's text as a window title: "Drucker &einrichten ..." is
// "Drucker einrichten".
QString TitleOfEntry(QString text)
{
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QStringLiteral(" ...")))
        text.chop(4);
    return text.trimmed();
}

// The paper of the user's locale, as Qt's page set-up lists it: Letter in
// the United States, A4 under a German (or any metric) locale.
QPageLayout LocalePaper()
{
    const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

// The page by its standard name when it has one (the planned 21 x 29.7 cm
// is A4), so that the page set-up, which lists only named papers, finds it
// instead of falling back on its first paper.
QPageLayout Named(const QPageLayout& page)
{
    const QPageSize named(page.pageSize().size(QPageSize::Millimeter), QPageSize::Millimeter, QString(),
                          QPageSize::FuzzyMatch);
    if (named.id() == QPageSize::Custom)
        return page;
    QPageLayout layout = page;
    layout.setPageSize(named);
    return SamePage(layout, page) ? layout : page;
}

}  // namespace

std::optional<SheetJob> PrintableSheet(const CalculatorRecord& r, const PrintSettings& settings)
{
    const CalcMode mode = ModeFromText(r.m_strMode);
    if (!ResultsStand(r) || (mode != CalcMode::PaperAndPixels && mode != CalcMode::PixelsAndDpi))
        return std::nullopt;
    const std::optional<SheetLayout> sheet = LayoutSheet(r);
    if (!sheet)
        return std::nullopt;
    return SheetJob{r.m_strImagePath, *sheet, settings};
}

PrintCommands::PrintCommands(QWidget& owner, UserDialogs& messages, QAction& print, QAction& preview, QAction& setUp)
    : m_owner(owner),
      m_messages(messages),
      m_print(print),
      m_preview(preview),
      m_desktopDialogs(std::make_unique<DesktopPrintDialogs>(TitleOfEntry(setUp.text()))),
      m_dialogs(m_desktopDialogs.get()),
      m_decode([](const SheetJob& job, double dpi, PrintProgress& progress) {
          return DecodeForPrint(job.picturePath, job.sheet, dpi, dpi, &progress, job.planned ? &*job.planned : nullptr);
      })
{
    m_print.setShortcut(QKeySequence::Print);
    m_print.setShortcutContext(Qt::WindowShortcut);
    m_print.setEnabled(false);
    m_preview.setEnabled(false);
    setUp.setEnabled(true);
    QObject::connect(&m_print, &QAction::triggered, &m_owner, [this] { Print(); });
    QObject::connect(&m_preview, &QAction::triggered, &m_owner, [this] { Preview(); });
    QObject::connect(&setUp, &QAction::triggered, &m_owner, [this] { SetUpPage(); });
}

PrintCommands::~PrintCommands() = default;

void PrintCommands::SetSettings(const PrintSettings& settings)
{
    m_settings = settings;
    if (m_job)
        m_job->settings = settings;
}

void PrintCommands::AfterCommand(unsigned command, const CalculatorRecord& record)
{
    if (command == unsigned(res::IDC_CALCULATE)) {
        m_job = PrintableSheet(record, m_settings);
        if (m_job && m_loadedFile) {
            const std::optional<PictureOrigin> loaded = m_loadedFile();
            if (loaded && loaded->name.toStdString() == m_job->picturePath)
                m_job->planned = loaded->identity;
        }
    } else if (!ResultsStand(record)) {
        m_job.reset();
    }
    m_print.setEnabled(m_job.has_value());
    m_preview.setEnabled(m_job.has_value());
}

QPageLayout PrintCommands::WantedPage() const
{
    if (m_pageChosen || !m_job)
        return m_printer.pageLayout();
    return SheetPageLayout(m_job->sheet);
}

void PrintCommands::Warn(const std::string& text)
{
    m_messages.Warning(&m_owner, QString::fromUtf8(kPrintCaption), QString::fromStdString(text));
}

std::optional<SheetPage> PrintCommands::PlaceOnPrinter(const QPageLayout& page)
{
    const PreparedPage prepared = PreparePage(*m_job, page);
    if (!prepared.refusal.empty()) {
        Warn(prepared.refusal);
        return std::nullopt;
    }
    return prepared.page;
}

std::optional<PrintPicture> PrintCommands::DecodeWithProgress(double dpi)
{
    PrintPicture picture;
    const SheetJob job = *m_job;
    Operation operation;
    RunWithProgress(
        &m_owner, ProgressShown{QStringLiteral("Das Bild wird für den Druck vorbereitet ..."), kProgressAfter, true},
        [&](Operation& running) { picture = m_decode(job, dpi, running); }, operation);
    // The progress dialog is gone: the message takes the mouse and the keys.
    if (picture.cancelled || operation.Cancelled())
        return std::nullopt;
    if (!picture) {
        Warn(NamingThePicture(job.picturePath, picture.failure));
        return std::nullopt;
    }
    return picture;
}

void PrintCommands::Print()
{
    if (!m_job)
        return;
    const QPageLayout wanted = WantedPage();
    m_printer.setFullPage(true);
    m_printer.setPageLayout(wanted);
    m_printer.setDocName(QStringLiteral("Pixmetra - ") +
                         QFileInfo(QFile::decodeName(m_job->picturePath.c_str())).fileName());
    if (!m_dialogs->ChoosePrinter(&m_owner, m_printer))
        return;
    const std::optional<SheetPage> page = PlaceOnPrinter(CheckedPrinterPage(m_printer, wanted));
    if (!page)
        return;
    const std::optional<PrintPicture> picture = DecodeWithProgress(PrintDpi(m_printer));
    if (!picture)
        return;
    if (const std::string failure = PrintPage(m_printer, *page, *picture); !failure.empty())
        Warn(failure);
}

void PrintCommands::Preview()
{
    if (!m_job)
        return;
    m_printer.setFullPage(true);
    m_printer.setPageLayout(WantedPage());
    const std::optional<SheetPage> page = PlaceOnPrinter(m_printer.pageLayout());
    if (!page)
        return;
    const std::optional<PrintPicture> picture = DecodeWithProgress(PrintDpi(m_printer));
    if (!picture)
        return;
    // The callback holds picture by reference, so ShowPreview must be finished with it before
    // returning.
    m_dialogs->ShowPreview(&m_owner, m_printer, [this, &picture](QPrinter& target) {
        // Printing from the preview may change the page: place the sheet anew.
        const PreparedPage prepared = PreparePage(*m_job, target.pageLayout());
        if (!prepared.refusal.empty()) {
            Warn(prepared.refusal);
            return;
        }
        if (const std::string failure = PrintPage(target, prepared.page, *picture); !failure.empty())
            Warn(failure);
    });
}

void PrintCommands::SetUpPage()
{
    // It opens on the page a print would use: the one chosen before, else
    // the planned paper, else the locale's paper.
    if (!m_pageChosen)
        m_printer.setPageLayout(Named(m_job ? SheetPageLayout(m_job->sheet) : LocalePaper()));
    const QPageLayout opened = m_printer.pageLayout();
    if (!m_dialogs->SetUpPage(&m_owner, m_printer))
        return;
    // OK on the page it opened on is no choice: the next plan's paper still
    // counts.
    m_pageChosen = m_pageChosen || !SamePage(m_printer.pageLayout(), opened);
}

}  // namespace pixmetra

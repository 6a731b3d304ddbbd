#include "app/print/PrintCommands.h"

#include "app/UserDialogs.h"
#include "app/print/PrintDialogs.h"
#include "app/print/SheetPainter.h"
#include "calculator/Calculate.h"
#include "picture/control/RunWithProgress.h"
#include "res/ControlIds.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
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

}  // namespace

std::optional<SheetJob> PrintableSheet(const CalculatorRecord& r)
{
    const CalcMode mode = ModeFromText(r.m_strMode);
    if (!ResultsStand(r) || (mode != CalcMode::PaperAndPixels && mode != CalcMode::PixelsAndDpi))
        return std::nullopt;
    const std::optional<SheetLayout> sheet = LayoutSheet(r);
    if (!sheet)
        return std::nullopt;
    return SheetJob{r.m_strImagePath, *sheet, true};
}

PrintCommands::PrintCommands(QWidget& owner, UserDialogs& messages, QAction& print, QAction& preview, QAction& setUp)
    : m_owner(owner),
      m_messages(messages),
      m_print(print),
      m_preview(preview),
      m_desktopDialogs(std::make_unique<DesktopPrintDialogs>()),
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

void PrintCommands::AfterCommand(unsigned command, const CalculatorRecord& record)
{
    if (command == unsigned(res::IDC_CALCULATE)) {
        m_job = PrintableSheet(record);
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
    if (!m_pageChosen && m_job)
        m_printer.setPageLayout(SheetPageLayout(m_job->sheet));
    if (m_dialogs->SetUpPage(&m_owner, m_printer))
        m_pageChosen = true;
}

}  // namespace pixmetra

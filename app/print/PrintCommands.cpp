#include "app/print/PrintCommands.h"

#include "app/UserDialogs.h"
#include "app/print/PrintDialogs.h"
#include "app/print/SheetPainter.h"
#include "form/Modes.h"
#include "res/ControlIds.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <thread>

namespace pixmetra {
namespace {

// A decode that takes longer than this shows its progress.
constexpr int kProgressAfterMs = 500;
constexpr int kProgressPollMs = 30;
constexpr int kProgressSteps = 1000;

bool ResultsStand(const CalculatorRecord& r)
{
    return r.m_bResultValid && !r.m_strPaperH.empty() && !r.m_strImagePath.empty();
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
      m_desktopDialogs(std::make_unique<DesktopPrintDialogs>()),
      m_dialogs(m_desktopDialogs.get()),
      m_decode([](const SheetJob& job, double dpi, PrintProgress& progress) {
          return DecodeForPrint(job.picturePath, job.sheet, dpi, dpi, &progress);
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
    PrintProgress progress;
    PrintPicture picture;
    std::atomic<bool> finished{false};
    const SheetJob job = *m_job;
    std::thread worker([&] {
        picture = m_decode(job, dpi, progress);
        finished = true;
    });
    QProgressDialog dialog(QStringLiteral("Das Bild wird für den Druck vorbereitet ..."), QStringLiteral("Abbrechen"),
                           0, kProgressSteps, &m_owner);
    dialog.setWindowTitle(QString::fromUtf8(kPrintCaption));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kProgressAfterMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (dialog.wasCanceled())
            progress.cancel = true;
        const long long total = std::max(1LL, progress.total.load());
        dialog.setValue(int(progress.done.load() * kProgressSteps / total));
        if (finished)
            loop.quit();
    });
    poll.start(kProgressPollMs);
    if (!finished)
        loop.exec();
    worker.join();
    dialog.hide();
    if (picture.cancelled)
        return std::nullopt;
    if (!picture) {
        Warn(picture.failure);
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

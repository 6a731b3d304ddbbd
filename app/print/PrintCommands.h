// "Drucken ...", "Druckvorschau" and "Drucker einrichten ..." of the main
// window: which of them can be chosen, and what each does. The first two
// work on the sheet of the last successful "Berechnen" with a chosen
// picture, kept until the results are cleared.
#pragma once

#include "app/print/SheetPrint.h"
#include "calculator/CalculatorRecord.h"
#include "picture/decode/PrintDecode.h"

#include <QPrinter>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;

namespace pixmetra {

class PrintDialogs;
class UserDialogs;

inline constexpr const char* kPrintCaption = "Drucken";

class PrintCommands {
public:
    PrintCommands(QWidget& owner, UserDialogs& messages, QAction& print, QAction& preview, QAction& setUp);
    ~PrintCommands();

    // Tests answer the print dialogs themselves.
    void SetDialogs(PrintDialogs& dialogs) { m_dialogs = &dialogs; }
    // Decodes the picture for printing, on a thread of its own; tests give a
    // slow one.
    using Decoder = std::function<PrintPicture(const SheetJob& job, double dpi, PrintProgress& progress)>;
    void SetDecoder(Decoder decoder) { m_decode = std::move(decoder); }
    // Which version of which file the form's picture was loaded from, so a
    // print refuses a file changed since "Berechnen".
    using LoadedFile = std::function<std::optional<PictureOrigin>()>;
    void SetLoadedFile(LoadedFile loaded) { m_loadedFile = std::move(loaded); }

    // After each command of the form: a successful "Berechnen" with a
    // picture makes its sheet the one to print; cleared results drop it.
    void AfterCommand(unsigned command, const CalculatorRecord& record);

    // Crop marks and what else the window's printing takes; the page comes
    // from the page set-up, the resolution from the printer.
    const PrintSettings& Settings() const { return m_settings; }
    void SetSettings(const PrintSettings& settings);

    const std::optional<SheetJob>& Job() const { return m_job; }
    QPrinter& Printer() { return m_printer; }

    void Print();
    void Preview();
    void SetUpPage();

private:
    // The page to print on: the one set up, else the planned paper itself.
    QPageLayout WantedPage() const;
    // The sheet on the printer's page, or nothing once the refusal is shown.
    std::optional<SheetPage> PlaceOnPrinter(const QPageLayout& page);
    // The picture decoded for the printer, with a progress dialog while it
    // takes long; nothing once a failure is shown or the user stopped it.
    std::optional<PrintPicture> DecodeWithProgress(double dpi);
    void Warn(const std::string& text);

    QWidget& m_owner;
    UserDialogs& m_messages;
    QAction& m_print;
    QAction& m_preview;
    std::unique_ptr<PrintDialogs> m_desktopDialogs;
    PrintDialogs* m_dialogs;
    QPrinter m_printer{QPrinter::HighResolution};
    bool m_pageChosen = false;
    PrintSettings m_settings;
    std::optional<SheetJob> m_job;
    Decoder m_decode;
    LoadedFile m_loadedFile;
};

// The sheet a record can be printed with: after a calculation that gave
// results with a chosen picture, in a mode whose results print that picture.
std::optional<SheetJob> PrintableSheet(const CalculatorRecord& record, const PrintSettings& settings);

}  // namespace pixmetra

// Qt's print, page set-up and print preview dialogs, behind one seam so
// tests answer them without a modal loop.
#pragma once

#include <QString>

#include <functional>
#include <utility>

class QPrinter;
class QWidget;

namespace pixmetra {

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // True when the user chose to print; the printer then holds the choice.
    virtual bool ChoosePrinter(QWidget* owner, QPrinter& printer) = 0;
    // True when the user confirmed a page.
    virtual bool SetUpPage(QWidget* owner, QPrinter& printer) = 0;
    // paint draws the pages on whichever printer the preview hands it.
    virtual void ShowPreview(QWidget* owner, QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
};

// QPrintDialog, QPageSetupDialog and QPrintPreviewDialog.
class DesktopPrintDialogs : public PrintDialogs {
public:
    DesktopPrintDialogs() = default;
    // The page set-up carries the name of the menu entry that opens it,
    // not Qt's own.
    explicit DesktopPrintDialogs(QString setUpTitle) : m_setUpTitle(std::move(setUpTitle)) {}

    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
    bool SetUpPage(QWidget* owner, QPrinter& printer) override;
    void ShowPreview(QWidget* owner, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;

private:
    QString m_setUpTitle;
};

}  // namespace pixmetra

// Answers the print dialogs of the window without a modal loop: each does
// to the printer what the test asks, as a user's choice in the dialog would.
#pragma once

#include "app/print/PrintDialogs.h"

#include <QPageLayout>
#include <QPrinter>

#include <functional>
#include <vector>

namespace pixmetra::test {

class FakePrintDialogs : public PrintDialogs {
public:
    // What the user does in each dialog; false cancels it.
    std::function<bool(QPrinter&)> onPrint = [](QPrinter&) { return false; };
    std::function<bool(QPrinter&)> onPageSetup = [](QPrinter&) { return false; };
    // The preview paints on this printer.
    std::function<void(QPrinter&, const std::function<void(QPrinter&)>&)> onPreview;

    int printDialogs = 0;
    int pageSetups = 0;
    int previews = 0;
    std::vector<QPageLayout> pagesShown;  // the printer's page as each dialog opened

    bool ChoosePrinter(QWidget*, QPrinter& printer) override
    {
        ++printDialogs;
        pagesShown.push_back(printer.pageLayout());
        return onPrint(printer);
    }
    bool SetUpPage(QWidget*, QPrinter& printer) override
    {
        ++pageSetups;
        pagesShown.push_back(printer.pageLayout());
        return onPageSetup(printer);
    }
    void ShowPreview(QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override
    {
        ++previews;
        pagesShown.push_back(printer.pageLayout());
        if (onPreview)
            onPreview(printer, paint);
    }
};

}  // namespace pixmetra::test

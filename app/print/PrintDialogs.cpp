/*
 * Runs Qt's print, page set-up and preview dialogs modally on the caller's printer; each dialog
 * lives only for its call, and the first two report whether the user accepted.
 */
#include "app/print/PrintDialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace pixmetra {

bool DesktopPrintDialogs::ChoosePrinter(QWidget* owner, QPrinter& printer)
{
    QPrintDialog dialog(&printer, owner);
    // One sheet: there are no pages to choose or copies to collate.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

bool DesktopPrintDialogs::SetUpPage(QWidget* owner, QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

void DesktopPrintDialogs::ShowPreview(QWidget* owner, QPrinter& printer, const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, owner);
    // Capturing paint by reference holds because exec returns before this method does. Qt may ask
    // for painting repeatedly, such as after a page change.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

}  // namespace pixmetra

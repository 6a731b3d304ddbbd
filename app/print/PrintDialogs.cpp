#include "app/print/PrintDialogs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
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

namespace {

// Qt's page set-up falls back on a paper of its list (Letter for a PDF
// file, the driver's default for a printer) when it does not find the
// printer's page there, and OK then hands that paper back. It is set to
// the listed paper of the same size, or to its own "Custom" size.
void ShowPageItself(QPageSetupDialog& dialog, const QPageLayout& page)
{
    auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    auto* width = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
    auto* height = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
    if (sizes == nullptr || width == nullptr || height == nullptr)
        return;
    int custom = -1;
    for (int i = 0; i < sizes->count(); ++i) {
        const QVariant data = sizes->itemData(i);
        if (!data.isValid()) {
            custom = i;
        } else if (data.value<QPageSize>().isEquivalentTo(page.pageSize())) {
            sizes->setCurrentIndex(i);
            return;
        }
    }
    if (custom < 0)
        return;
    sizes->setCurrentIndex(custom);
    // In the dialog's unit, which follows the page's (points become the
    // locale's unit).
    QPageLayout::Unit unit = page.units();
    if (unit == QPageLayout::Point)
        unit = QLocale().measurementSystem() == QLocale::MetricSystem ? QPageLayout::Millimeter : QPageLayout::Inch;
    const QRectF full = page.fullRect(unit);
    width->setValue(full.width());
    height->setValue(full.height());
}

}  // namespace

bool DesktopPrintDialogs::SetUpPage(QWidget* owner, QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, owner);
    ShowPageItself(dialog, printer.pageLayout());
    if (!m_setUpTitle.isEmpty())
        dialog.setWindowTitle(m_setUpTitle);
    return dialog.exec() == QDialog::Accepted;
}

void DesktopPrintDialogs::ShowPreview(QWidget* owner, QPrinter& printer, const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, owner);
    // Every preview (of one print or of a sheet) has the menu entry's name,
    // whatever Qt's translation calls its dialog.
    dialog.setWindowTitle(QStringLiteral("Druckvorschau"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

}  // namespace pixmetra

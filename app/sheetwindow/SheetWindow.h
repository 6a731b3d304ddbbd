// "Druckbogen": a window of its own for several prints on sheets, opened
// from the "Datei" menu or with the selected rows of a "Druckprüfung". A
// list of prints (picture, paper, copies, fit), the sheet and its spacing;
// it draws every sheet with its pictures, says how many sheets and how much
// paper stays unused, and prints, previews and writes PDFs through the same
// decode as "Drucken", or writes a sheet as one lab file.
#pragma once

#include "app/printsheet/SheetOrder.h"
#include "picture/decode/PrintDecode.h"

#include <QPrinter>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;

namespace pixmetra {

class PrintDialogs;
class SheetView;
class UserDialogs;

inline constexpr const char* kSheetWindowTitle = "Druckbogen";

// A paper as the window's paper fields take it: a preset's name ("A4",
// "foto-10x15") or a size in cm ("12.5 x 17.5", "12,5x17,5"); nothing when
// it is neither.
struct TypedPaper {
    std::string name;  // the preset's, empty for a typed size
    double widthCm = 0.0;
    double heightCm = 0.0;
};
std::optional<TypedPaper> ParseTypedPaper(const QString& text);

class SheetWindow : public QWidget {
    Q_OBJECT  // so that the main window's children can be told apart by type

        public :
        // Paths as the file system's bytes.
        SheetWindow(const std::vector<std::string>& paths, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~SheetWindow() override;

    // Tests answer the print dialogs themselves.
    void SetPrintDialogs(PrintDialogs& dialogs) { m_printDialogs = &dialogs; }

    void AddPictures(const std::vector<std::string>& paths);
    const PlannedSheets& Planned() const { return m_planned; }
    QString Summary() const;
    QTableWidget* Prints() const { return m_prints; }
    QPrinter& Printer() { return m_printer; }

    // The row's fields, as a user sets them.
    void SetPaper(int row, const QString& paper);
    void SetCopies(int row, int copies);
    // 0 white borders, 1 cut, 2 stretched.
    void SetFit(int row, int fit);
    // The sheet by its entry's text, a gap and margin in mm (a negative margin: the automatic one).
    void SetSheet(const QString& entry, double rollWidthCm = 0.0);
    void SetSpacing(double gapMm, double marginMm);

    void Print();
    void Preview();
    void SavePdf();
    void SaveSheetForLab();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddRow(const std::string& path);
    void RemoveSelected();
    void ChoosePictures();
    void Replan();
    std::vector<SheetOrderItem> Order(QString& failure) const;
    // The sheet and spacing for the printer's page or for a PDF.
    bool PlanFor(bool forPdf, PlannedSheets& planned, QString& failure);
    // The same, the failure told in a warning.
    bool PlanOrWarn(bool forPdf, PlannedSheets& planned);
    void Warn(const QString& text);

    UserDialogs& m_dialogs;
    std::unique_ptr<PrintDialogs> m_desktopPrintDialogs;
    PrintDialogs* m_printDialogs;
    std::vector<std::string> m_paths;  // one per row
    QPrinter m_printer{QPrinter::HighResolution};
    PlannedSheets m_planned;
    // The drawing's small pictures by file and planned part: a change of
    // copies, sheet or spacing decodes nothing again.
    std::map<std::string, PrintPicture> m_thumbnails;
    QTableWidget* m_prints = nullptr;
    QComboBox* m_sheet = nullptr;
    QDoubleSpinBox* m_roll = nullptr;
    QDoubleSpinBox* m_gap = nullptr;
    QDoubleSpinBox* m_margin = nullptr;
    QSpinBox* m_labDpi = nullptr;
    QLabel* m_summary = nullptr;
    SheetView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_lab = nullptr;
};

}  // namespace pixmetra

// "Druckprüfung": a window of its own for a whole set of pictures, opened
// from the "Datei" menu or by dropping several files or a folder on the main
// window. One row per file, read off the window's thread; sortable, saved as
// CSV, and a double click hands a picture to the main form. Escape closes
// it, F1 opens its help page.
#pragma once

#include "app/printcheck/PrintCheckModel.h"
#include "app/printcheck/PrintCheckReader.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class QTimer;

namespace pixmetra {

class UserDialogs;

class PrintCheckWindow : public QWidget {
    Q_OBJECT  // so that the main window's children can be told apart by type

        public :
        // Paths as the file system's bytes. takePicture hands one to the main
        // form; false when the form takes no picture now.
        PrintCheckWindow(const std::vector<std::string>& paths, UserDialogs& dialogs,
                         std::function<bool(const std::string&)> takePicture, QWidget* parent = nullptr);
    ~PrintCheckWindow() override;

    // The rows as shown, in the shown order, headers first.
    std::vector<QStringList> ShownRows() const;
    // What "Als CSV speichern ..." writes: the shown rows, each followed by
    // its figures as plain numbers.
    std::vector<QStringList> CsvRows() const;
    bool Reading() const;

    QTableView* Table() const { return m_table; }

    // "Auf einen Bogen ...": the selected pictures with the chosen paper and
    // fit (0 white borders, 1 cut) into a "Druckbogen" window.
    using OpenSheets = std::function<void(const std::vector<std::string>& paths, const std::string& paper, int fit)>;
    void SetOpenSheets(OpenSheets open) { m_openSheets = std::move(open); }
    // The pictures of the selected rows that read, in the shown order.
    std::vector<std::string> SelectedPictures() const;
    void ToSheets();
    // "Für das Labor speichern ...": one lab file per selected picture.
    void SaveForLab();
    PrintCheckModel& Model() { return m_model; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Poll();
    // Every column as wide as its contents, the file name as far as the
    // table's width leaves room for the note.
    void FitColumns();
    void FitNameColumn();
    void SettingsChanged();
    void SaveCsv();
    void Activated(const QModelIndex& index);

    UserDialogs& m_dialogs;
    std::function<bool(const std::string&)> m_takePicture;
    PrintCheckModel m_model;
    QSortFilterProxyModel* m_sorted = nullptr;
    std::unique_ptr<PrintCheckReader> m_reader;
    QSpinBox* m_minDpi = nullptr;
    QComboBox* m_paper = nullptr;
    QComboBox* m_fit = nullptr;
    QTableView* m_table = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_toSheets = nullptr;
    QPushButton* m_forLab = nullptr;
    OpenSheets m_openSheets;
    QLabel* m_status = nullptr;
    QTimer* m_poll = nullptr;
    int m_nameWidth = 0;  // what the file names ask for
};

// The text of a CSV file: one line per row, fields quoted where needed.
QByteArray CsvText(const std::vector<QStringList>& rows);

}  // namespace pixmetra

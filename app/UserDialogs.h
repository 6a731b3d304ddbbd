// The modal boxes and the help window of the main window, behind one seam so
// tests answer them without a modal loop.
#pragma once

#include "app/FileFilter.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace pixmetra {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Warning icon, one OK button, modal over the owner.
    virtual void Warning(QWidget* owner, const QString& caption, const QString& text) = 0;
    // A question with the action as its button and "Abbrechen"; true when
    // the action was chosen.
    virtual bool Confirm(QWidget* owner, const QString& caption, const QString& text, const QString& action) = 0;
    // The chosen path, or nothing when cancelled.
    virtual std::optional<QString> OpenFile(QWidget* owner, const std::vector<FilterEntry>& filter) = 0;
    // Pictures or one folder for a "Druckprüfung"; nothing when cancelled.
    virtual std::vector<QString> ChoosePrintCheckSet(QWidget* owner, const std::vector<FilterEntry>& filter) = 0;
    // The path to write, or nothing when cancelled; asks before replacing a file.
    virtual std::optional<QString> SaveFile(QWidget* owner, const QString& suggestedName, const QString& filter) = 0;
    // A folder to write into, or nothing when cancelled.
    virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& caption) = 0;
    virtual void RunInfoBox(QWidget* owner) = 0;
    // Shows the help file in the program's own help window without waiting
    // for it; a file that cannot be read shows nothing.
    virtual void ShowHelp(const QString& path) = 0;
    // The same at one page of the book ("druckpruefung.html").
    virtual void ShowHelpPage(const QString& path, const QString& page) = 0;
    // The folder the program's own files (help, start animation) lie in.
    virtual QString ProgramFolder() = 0;
};

// The real thing: QMessageBox, QFileDialog, the Info box, the help window.
// The file dialog first opens in the user's picture folder (the home folder
// when there is none), then in the folder of the file chosen last in this run.
class DesktopDialogs : public UserDialogs {
public:
    void Warning(QWidget* owner, const QString& caption, const QString& text) override;
    bool Confirm(QWidget* owner, const QString& caption, const QString& text, const QString& action) override;
    std::optional<QString> OpenFile(QWidget* owner, const std::vector<FilterEntry>& filter) override;
    // Several files, or a folder marked and taken with "Öffnen"; a double
    // click still opens a folder to look inside.
    std::vector<QString> ChoosePrintCheckSet(QWidget* owner, const std::vector<FilterEntry>& filter) override;
    std::optional<QString> SaveFile(QWidget* owner, const QString& suggestedName, const QString& filter) override;
    std::optional<QString> ChooseFolder(QWidget* owner, const QString& caption) override;
    void RunInfoBox(QWidget* owner) override;
    void ShowHelp(const QString& path) override;
    void ShowHelpPage(const QString& path, const QString& page) override;
    QString ProgramFolder() override;

private:
    QString m_lastFolder;
};

}  // namespace pixmetra

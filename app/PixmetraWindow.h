// The main window: template 102 built into a QDialog, its picture control,
// and the toolkit operations the dialog logic asks for.
#pragma once

#include "app/UserDialogs.h"
#include "app/toolkit/DialogBuilder.h"
#include "form/DialogToolkit.h"
#include "form/PixmetraDlg.h"

#include <QDialog>
#include <QPointer>
#include <QScreen>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace pixmetra {

class CAnimatedPicture;
class PrintCheckWindow;
class SheetWindow;
class PrintCommands;
class RatingMarks;
class WidgetControlAccess;

class PixmetraWindow : public QDialog, private DialogToolkit {
public:
    explicit PixmetraWindow(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~PixmetraWindow() override;
    void setVisible(bool visible) override;

    // The dialog and its picture as the start-up left them: a start-up
    // step still waiting for the first paint runs first.
    CPixmetraDlg& Dialog();
    const BuiltDialog& Built() const { return m_built; }
    QWidget* Control(int id) const { return m_built.Control(id); }
    CAnimatedPicture& Picture();
    // Made when first asked for, by the first command or print command: a
    // printer costs the print system's start.
    PrintCommands& Printing();
    // The mode "Papiergrösse und Pixel" applied and path chosen, as a user
    // does with "OK" and "Bild wählen".
    void OpenAtStart(const QString& path);

    // A "Druckprüfung" window of its own for the files and folders; it closes with this window.
    PrintCheckWindow* OpenPrintCheck(const std::vector<std::string>& paths);
    // A "Druckbogen" window with these pictures, each a print of its own.
    SheetWindow* OpenSheets(const std::vector<std::string>& paths);
    // What a drop of the one file does (the path as the file system's bytes);
    // false while the form takes no picture.
    bool TakePicture(const std::string& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ConnectCommands();
    // "Druckprüfung ...": the set from a file dialog into a window of its own.
    void ChoosePrintCheck();
    void ShowOwnWindow(QWidget& window);
    void MatchPictureCanvasToButtons();
    void PlaceOnScreen();
    // Runs a command of the form, then lets the print commands follow it.
    void RunCommand(unsigned id);
    // What start-up put off until the first paint; before every command.
    void RunStartSteps();

    // DialogToolkit
    ControlAccess& Controls() override;
    void ReportTransferFailure(int id, const std::string& prompt) override;
    void EnableWindow(int id, bool enable) override;
    void MoveWindow(int id, int left, int top, int width, int height) override;
    void MessageBox(const std::string& text, const std::string& caption) override;
    std::optional<std::string> ChooseFileToOpen(const std::string& filter) override;
    bool HasSystemMenu() override;
    void AppendSystemMenuSeparator() override;
    void AppendSystemMenuEntry(unsigned commandId, const std::string& text) override;
    std::string LoadString(int id) override;
    void SetWindowIcons() override;
    void RunInfoBox() override;
    void OpenHelpFile(const std::string& path) override;
    std::string ProgramDirectory() override;
    void AfterFirstPaint(std::function<void()> step) override;

    UserDialogs& m_dialogs;
    CAnimatedPicture* m_picture = nullptr;
    BuiltDialog m_built;
    std::unique_ptr<WidgetControlAccess> m_controls;
    RatingMarks* m_ratedControls = nullptr;  // the form's way to m_controls
    std::unique_ptr<CPixmetraDlg> m_dlg;
    std::unique_ptr<PrintCommands> m_print;
    std::function<void()> m_startStep;
    bool m_painted = false;
    // Centred when first shown, and again once the window manager has put
    // its frame around the window, which it tells nobody.
    bool m_placed = false;
    QPointer<QScreen> m_screen;
    QTimer* m_frameWatch = nullptr;
    int m_frameChecks = 0;
};

}  // namespace pixmetra

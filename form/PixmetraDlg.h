// The main window's logic, on top of the calculator core and the preview:
// its record, start-up, the mode tables, the command handlers and the
// window-level commands. The window itself is the toolkit's.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "form/DialogToolkit.h"
#include "form/OnCalculate.h"
#include "picture/PictureControl.h"
#include "preview/PreviewGeometry.h"
#include "res/ResourceIds.h"

#include <functional>
#include <optional>
#include <string>

namespace pixmetra {

using res::ID_APP_EXIT;
using res::ID_MENU_HELP;
using res::ID_MENU_INFO;
using res::IDM_INFO;
using res::IDOK;

inline constexpr int kSystemMenuInfoString = res::IDS_INFO_ENTRY;
inline constexpr const char* kStartAnimation = "animation.gif";
inline constexpr const char* kHelpFileName = "Help.chm";
// The open-file dialog's filter. The first entry keeps its name and takes
// every spelling of a JPEG's ending; the second lists every ending of the
// format table.
std::string ImageFilter();

class CPixmetraDlg : public CalculatorRecord, public PreviewState, private CalculatorForm, private PreviewHost {
public:
    CPixmetraDlg(DialogToolkit& toolkit, PictureControl& picture);

    // Routes a button or menu command to its handler; false for a command
    // the dialog leaves to the window.
    bool OnCommand(unsigned id);

    bool OnInitDialog();
    void OnApplyMode();
    void OnChooseImage();
    // A picture file dropped on the window: what "Bild wählen" does when the
    // file dialog is confirmed with that path.
    void OnImageDropped(const std::string& path);
    void OnKeepAspectClicked();
    void OnCalculate();
    void OnOK();
    void OnSysCommand(unsigned id);
    void OnMenuInfo();
    void OnMenuHelp();

    // Reads the controls into the record (true) or writes them. A failed
    // field shows its prompt; no caller acts on the outcome.
    void UpdateData(bool saveAndValidate) override;

    PictureControl& m_picture;
    // The program's directory, set at start-up; the help file lies there.
    std::string m_strAppDir;

private:
    // The steps of "Bild wählen" around asking for the path (nothing: cancelled).
    void ChooseImage(const std::function<std::optional<std::string>()>& askForPath);
    void EnableControls(const int* ids, std::size_t count, bool enable);

    // CalculatorForm
    void EnableControl(int id, bool enable) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void LayoutPreview() override;
    // PreviewHost
    void MoveControl(int id, const Rect& rect) override;
    void ShowPicture(int width, int height) override;

    DialogToolkit& m_toolkit;
};

}  // namespace pixmetra

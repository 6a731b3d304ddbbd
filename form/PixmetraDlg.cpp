/*
 * Turns the main dialog's commands into changes of the record, the picture and the controls. The
 * dialog hands itself to the shared helpers both as the record they change and as the form they
 * act on, and passes the window work on to the toolkit. Handlers that depend on what the user
 * entered first read the controls into the record; changes made to the record afterwards show only
 * once UpdateData(false) writes it back. OnInitDialog has to run before the help can be opened, as
 * it sets the program directory.
 */
#include "form/PixmetraDlg.h"

#include "calculator/Texts.h"
#include "form/ModeControls.h"
#include "form/Modes.h"
#include "form/ResultLabels.h"
#include "form/StartupControls.h"
#include "form/Transfer.h"
#include "picture/formats/FormatLists.h"
#include "res/ControlIds.h"

#include <array>

namespace pixmetra {
namespace {

using namespace res;

// The system keeps the low four bits of a system command for itself.
constexpr unsigned kSystemCommandMask = 0xFFF0u;

}  // namespace

// Builds the filter as pairs of name and patterns separated by bars, with a double bar at the end.
// The joined patterns are used twice, once in the visible name and once as the filter itself; two
// patterns *.a and *.b become "*.a; *.b".
std::string ImageFilter()
{
    std::string patterns;
    for (const std::string& pattern : PicturePatterns())
        patterns += (patterns.empty() ? "" : "; ") + pattern;
    return "Bildformate (*.jpg; *.bmp; *.gif)|*.jpg; *.jpeg; *.jpe; *.jfif; *.bmp; *.gif|"
           "Alle Bilder (" +
           patterns + ")|" + patterns + "|Alle Dateien (*.*)|*.*||";
}

CPixmetraDlg::CPixmetraDlg(DialogToolkit& toolkit, PictureControl& picture) : m_picture(picture), m_toolkit(toolkit)
{
}

// The result tells the caller whether the id was handled; IDOK counts as handled although OnOK
// does nothing.
bool CPixmetraDlg::OnCommand(unsigned id)
{
    switch (id) {
    case ID_MENU_INFO: OnMenuInfo(); return true;
    case ID_MENU_HELP: OnMenuHelp(); return true;
    case IDC_APPLY_MODE: OnApplyMode(); return true;
    case IDC_CALCULATE: OnCalculate(); return true;
    case IDC_CHOOSE_IMAGE: OnChooseImage(); return true;
    case IDC_KEEP_ASPECT: OnKeepAspectClicked(); return true;
    case IDOK: OnOK(); return true;
    default: return false;
    }
}

void CPixmetraDlg::UpdateData(bool saveAndValidate)
{
    if (!saveAndValidate) {
        WriteRecord(*this, m_toolkit.Controls());
        return;
    }
    // A failed read is reported here and not passed on, so the calling handler continues with the
    // record as ReadRecord left it.
    if (const auto failure = ReadRecord(*this, m_toolkit.Controls())) {
        m_toolkit.ReportTransferFailure(failure->controlId, failure->prompt);
    }
}

bool CPixmetraDlg::OnInitDialog()
{
    UpdateData(false);
    if (m_toolkit.HasSystemMenu()) {
        const std::string entry = m_toolkit.LoadString(kSystemMenuInfoString);
        // Without a text the separator is left out too, so the menu does not end in a bare line.
        if (!entry.empty()) {
            m_toolkit.AppendSystemMenuSeparator();
            m_toolkit.AppendSystemMenuEntry(IDM_INFO, entry);
        }
    }
    m_toolkit.SetWindowIcons();
    ApplyStartupDefaults(*this);
    ApplyPreviewBox(*this);
    EnableControls(kDisabledAtStart.data(), kDisabledAtStart.size(), false);
    HidePaperAndMarkers(*this, *this);
    PlaceStartPicture(*this, *this);
    // Beside the program, like the help: the current folder is the user's,
    // and an animation.gif there is none of ours. Its frames are decoded
    // once the window shows, so that the window shows sooner.
    const std::string programDir = m_toolkit.ProgramDirectory();
    // The path is copied into the step because the step may run after this method has returned. It
    // also holds this, so the dialog must still exist by then.
    m_toolkit.AfterFirstPaint([this, animation = programDir + "/" + kStartAnimation] {
        if (m_picture.Load(animation))
            m_picture.Draw();
    });
    // The first write came before the startup defaults were applied, so the record is written
    // again.
    UpdateData(false);
    m_strAppDir = programDir;
    return true;
}

void CPixmetraDlg::OnApplyMode()
{
    UpdateData(true);
    const ModeEntry* mode = FindMode(m_strMode);
    if (mode == nullptr) {
        m_toolkit.MessageBox(kMessageChooseMode, kCaptionError);
        // An unknown mode leaves the enabled controls, the inputs and the picture as they were.
        return;
    }
    const ModeControls controls = ControlsOfMode(mode->mode);
    EnableControls(controls.enabled.data(), controls.enabled.size(), true);
    EnableControls(controls.disabled.data(), controls.disabled.size(), false);
    EnableControl(IDC_PREVIEW_GROUP, false);
    EnableControls(kResultLabels.data(), kResultLabels.size(), false);
    ClearInputsAndResults(*this);
    HidePaperAndMarkers(*this, *this);
    m_picture.Unload();
    HidePreviewControl(*this, *this, IDC_PICTURE);
    UpdateData(false);
}

void CPixmetraDlg::OnChooseImage()
{
    ChooseImage([this] { return m_toolkit.ChooseFileToOpen(ImageFilter()); });
}

void CPixmetraDlg::OnImageDropped(const std::string& path)
{
    // Capturing the path by reference is enough, because ChooseImage calls the function before it
    // returns.
    ChooseImage([&path] { return std::optional<std::string>(path); });
}

void CPixmetraDlg::ChooseImage(const std::function<std::optional<std::string>()>& askForPath)
{
    // The reset comes before the path is asked for, so a cancelled file dialog also ends with the
    // cleared form being written.
    HidePaperAndMarkers(*this, *this);
    ClearInputsAndResults(*this);
    EnableControls(kResultLabels.data(), kResultLabels.size(), false);

    if (const auto path = askForPath()) {
        m_strImagePath = *path;
        if (m_picture.Load(m_strImagePath)) {
            const PictureSize size = m_picture.GetSize();
            // The picture's own size becomes the pixel input, and it must be in the record before
            // FitNewPicture works on it.
            m_nPixelsH = size.cx;
            m_nPixelsV = size.cy;
            FitNewPicture(*this, *this);
            PlaceControl(*this, *this, IDC_PICTURE);
        }
        ShowPicture(m_nFitWidth, m_nFitHeight);
    }
    EnableControl(IDC_PREVIEW_GROUP, true);
    UpdateData(false);
}

void CPixmetraDlg::OnKeepAspectClicked()
{
    UpdateData(true);
    // Borders can only be chosen while the proportions are kept, so this box follows the other
    // one's tick.
    EnableControl(IDC_ACCEPT_BORDERS, m_bKeepAspect == 1);
    UpdateData(false);
}

void CPixmetraDlg::OnCalculate()
{
    // The namespace is needed: inside the class the plain name finds this member, which hides the
    // free function and takes no arguments.
    pixmetra::OnCalculate(*this, *this);
}

// Enter must neither close the window nor calculate.
void CPixmetraDlg::OnOK()
{
}

void CPixmetraDlg::OnSysCommand(unsigned id)
{
    // The low four bits are dropped before comparing, so 0x0013 is compared as 0x0010. The id in
    // IDM_INFO must therefore have those bits clear to match at all.
    if ((id & kSystemCommandMask) == IDM_INFO)
        OnMenuInfo();
}

void CPixmetraDlg::OnMenuInfo()
{
    m_toolkit.RunInfoBox();
}

void CPixmetraDlg::OnMenuHelp()
{
    m_toolkit.OpenHelpFile(m_strAppDir + "/" + kHelpFileName);
}

void CPixmetraDlg::EnableControls(const int* ids, std::size_t count, bool enable)
{
    for (std::size_t i = 0; i < count; ++i)
        EnableControl(ids[i], enable);
}

void CPixmetraDlg::EnableControl(int id, bool enable)
{
    m_toolkit.EnableWindow(id, enable);
}

void CPixmetraDlg::ShowMessage(const std::string& text, const std::string& caption)
{
    m_toolkit.MessageBox(text, caption);
}

void CPixmetraDlg::LayoutPreview()
{
    ResultLayout(*this, *this, *this);
}

void CPixmetraDlg::MoveControl(int id, const Rect& rect)
{
    m_toolkit.MoveWindow(id, rect.left, rect.top, rect.Width(), rect.Height());
}

void CPixmetraDlg::ShowPicture(int width, int height)
{
    // Draws only after the scaled load succeeded, with the same width and height for both steps.
    if (m_picture.LoadScaled(m_strImagePath, width, height))
        m_picture.DrawScaled(width, height);
}

}  // namespace pixmetra

// The dialog logic against recording fakes of the toolkit and the picture.
#include "form/MapControlAccess.h"
#include "form/PixmetraDlg.h"
#include "res/ControlIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

// Logs requests as short text lines in one list, so a test can compare both what the dialog asked
// for and in which order. Questions such as the program directory or the system menu are answered
// from public fields and leave no line in the log.
class RecordingToolkit : public DialogToolkit {
public:
    MapControlAccess controls;
    std::vector<std::string> calls;
    // Off by default, so start-up logs system menu lines only in a test that sets this before
    // OnInitDialog.
    bool systemMenu = false;
    std::string programDir = "/opt/pixmetra";

    ControlAccess& Controls() override { return controls; }
    void ReportTransferFailure(int id, const std::string& p) override
    {
        calls.push_back("prompt " + std::to_string(id) + " " + p);
    }
    // Leaves no line in the log, so tests that compare the whole list are not affected by controls
    // being switched on or off.
    void EnableWindow(int, bool) override {}
    void MoveWindow(int id, int l, int t, int w, int h) override
    {
        calls.push_back("move " + std::to_string(id) + " " + std::to_string(l) + "," + std::to_string(t) + "," +
                        std::to_string(w) + "," + std::to_string(h));
    }
    void MessageBox(const std::string& text, const std::string& caption) override
    {
        calls.push_back("box " + caption + ": " + text);
    }
    // An empty optional stands for a file dialog closed without a choice.
    std::optional<std::string> ChooseFileToOpen(const std::string&) override { return std::nullopt; }
    bool HasSystemMenu() override { return systemMenu; }
    void AppendSystemMenuSeparator() override { calls.push_back("sysmenu separator"); }
    void AppendSystemMenuEntry(unsigned id, const std::string& text) override
    {
        calls.push_back("sysmenu " + std::to_string(id) + " " + text);
    }
    // Only the info entry has a text; another id gives an empty string, so a menu line with the
    // right words also shows that the right id was looked up.
    std::string LoadString(int id) override { return id == IDS_INFO_ENTRY ? "Inf&o über Pixmetra..." : ""; }
    void SetWindowIcons() override { calls.push_back("icons"); }
    void RunInfoBox() override { calls.push_back("info"); }
    void OpenHelpFile(const std::string& path) override { calls.push_back("help " + path); }
    std::string ProgramDirectory() override { return programDir; }
};

// Logs loads, Draw and Unload, while DrawScaled and Stop pass without a line.
class RecordingPicture : public PictureControl {
public:
    std::vector<std::string> calls;
    // Shared by both load methods. The default 0 plays a failed load, and a test sets 1 to play
    // success.
    int loadResult = 0;
    int Load(const std::string& path) override
    {
        calls.push_back("Load " + path);
        return loadResult;
    }
    int LoadScaled(const std::string& path, int w, int h) override
    {
        calls.push_back("LoadScaled " + path + " " + std::to_string(w) + "x" + std::to_string(h));
        return loadResult;
    }
    int Draw() override
    {
        calls.push_back("Draw");
        return 1;
    }
    int DrawScaled(int, int) override { return 1; }
    void Unload() override { calls.push_back("Unload"); }
    PictureSize GetSize() const override { return {120, 80}; }
    void Stop() override {}
};

TEST(FormLogic, SystemCommandsSixteenToThirtyOneOpenInfo)
{
    RecordingToolkit toolkit;
    RecordingPicture picture;
    CPixmetraDlg dlg(toolkit, picture);
    // Sixteen ids in a row have to open the info box, not just IDM_INFO itself. The values 15 and
    // 32 in the next loop lie directly outside the range from 16 to 31.
    for (unsigned id = IDM_INFO; id <= IDM_INFO + 15u; ++id)
        dlg.OnSysCommand(id);
    // Close, move and minimise of the window manager never match.
    for (unsigned id : {0xF060u, 0xF010u, 0xF020u, 15u, 32u})
        dlg.OnSysCommand(id);
    // The two checks belong together: sixteen "info" lines in a log of exactly sixteen lines mean
    // that the other ids caused no call.
    EXPECT_EQ(std::count(toolkit.calls.begin(), toolkit.calls.end(), "info"), 16);
    EXPECT_EQ(toolkit.calls.size(), 16u);
}

TEST(FormLogic, StartUpAddsSystemMenuEntryWhereThereIsOne)
{
    RecordingToolkit toolkit;
    toolkit.systemMenu = true;
    RecordingPicture picture;
    CPixmetraDlg dlg(toolkit, picture);
    EXPECT_TRUE(dlg.OnInitDialog());
    // Start-up may log more after the menu lines, so only a lower bound is asked for. It has to be
    // an ASSERT, since the next lines index the first two entries.
    ASSERT_GE(toolkit.calls.size(), 2u);
    EXPECT_EQ(toolkit.calls[0], "sysmenu separator");
    EXPECT_EQ(toolkit.calls[1], "sysmenu " + std::to_string(IDM_INFO) + " Inf&o über Pixmetra...");
}

TEST(FormLogic, StartUpLoadsAnimationFromTheProgramDirectoryAndDrawsOnlyOnSuccess)
{
    RecordingToolkit toolkit;
    RecordingPicture picture;
    // loadResult is still 0 here, so the load is tried once and no Draw may follow.
    CPixmetraDlg failing(toolkit, picture);
    failing.OnInitDialog();
    EXPECT_EQ(picture.calls, (std::vector<std::string>{"Load /opt/pixmetra/animation.gif"}));

    // Both dialogs share this picture, so the first one's Load line has to go before the exact
    // comparison below.
    picture.calls.clear();
    picture.loadResult = 1;
    CPixmetraDlg loading(toolkit, picture);
    loading.OnInitDialog();
    EXPECT_EQ(picture.calls, (std::vector<std::string>{"Load /opt/pixmetra/animation.gif", "Draw"}));
    // The picture control waits at (54, 60) with an empty size.
    EXPECT_NE(
        std::find(toolkit.calls.begin(), toolkit.calls.end(), "move " + std::to_string(IDC_PICTURE) + " 54,60,-54,-60"),
        toolkit.calls.end());
}

TEST(FormLogic, HelpOpensFileBesideTheProgram)
{
    RecordingToolkit toolkit;
    RecordingPicture picture;
    CPixmetraDlg dlg(toolkit, picture);
    // Start-up fills m_strAppDir from the toolkit, and the help path is that directory plus
    // "/Help.chm". The help command therefore needs OnInitDialog to have run.
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_strAppDir, "/opt/pixmetra");
    // Drops the lines logged by start-up, so that the help call must be the only one left.
    toolkit.calls.clear();
    EXPECT_TRUE(dlg.OnCommand(ID_MENU_HELP));
    EXPECT_EQ(toolkit.calls, (std::vector<std::string>{"help /opt/pixmetra/Help.chm"}));
}

TEST(FormLogic, MessageTableLeavesExitToTheWindow)
{
    RecordingToolkit toolkit;
    RecordingPicture picture;
    CPixmetraDlg dlg(toolkit, picture);
    // False tells the caller that the command was not handled here. IDOK differs: it is handled,
    // yet must not reach the toolkit, as the empty log shows.
    EXPECT_FALSE(dlg.OnCommand(ID_APP_EXIT));
    EXPECT_TRUE(dlg.OnCommand(IDOK));
    EXPECT_TRUE(toolkit.calls.empty());
}

}  // namespace
}  // namespace pixmetra::test

// The paper edits' context menu on the real window: the edit's own actions
// and the standard papers, filled in the chosen picture's orientation
// without calculating.
#include "app/PaperPresetMenu.h"

#include "form/MapControlAccess.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>

#include <memory>
#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

// A test that stops early at an ASSERT may leave its popup open, and an open popup would be what
// OpenMenu finds next. TearDown therefore closes it first, while the window it belongs to still
// exists.
class PaperPresetMenuTest : public WindowFixture {
protected:
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        WindowFixture::TearDown();
    }

    // Right-click on the edit; the menu it pops up, or null.
    QMenu* OpenMenu(int id)
    {
        // sendEvent calls the edit's handler directly and returns after it, so the menu has to be
        // the active popup by then. The result is null when no popup is open or when the popup is
        // not a QMenu.
        QWidget* edit = W(id);
        const QPoint at = edit->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Looks through the menu's own entries for the submenu titled "Papierformat" and gives null
    // when there is none. The menu itself must not be null.
    QMenu* PresetsOf(QMenu* menu)
    {
        for (QAction* action : menu->actions()) {
            if (action->menu() && action->text() == "Papierformat")
                return action->menu();
        }
        return nullptr;
    }

    // Opens a new menu on the edit and triggers the preset by its object name; findChild searches
    // down through the group submenus. A failed ASSERT leaves just this helper and the calling
    // test runs on, so the texts checked afterwards may then be stale.
    void Choose(int edit, const char* preset)
    {
        QMenu* menu = OpenMenu(edit);
        ASSERT_NE(menu, nullptr);
        QMenu* presets = PresetsOf(menu);
        ASSERT_NE(presets, nullptr);
        QAction* action = presets->findChild<QAction*>(preset);
        ASSERT_NE(action, nullptr) << preset;
        action->trigger();
        // trigger() runs the action without a click and so does not close the menu. It is closed
        // here so that the next OpenMenu cannot pick it up.
        menu->close();
        QApplication::processEvents();
    }

    // The suffix of the name decides the file format. The check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    QString WritePicture(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

TEST_F(PaperPresetMenuTest, OffersTheStandardActionsAndEveryPreset)
{
    ApplyMode("DPI und Papiergrösse");
    for (int id : {IDC_PAPER_H, IDC_PAPER_V}) {
        QMenu* menu = OpenMenu(id);
        ASSERT_NE(menu, nullptr) << id;
        // The edit's own menu comes first, whole, then a separator and the papers.
        const std::unique_ptr<QMenu> standard(Edit(id)->createStandardContextMenu());
        // The standard menu is a new one that the caller must delete, and the actions in own
        // belong to it. It has to live until the comparison below is done.
        const QList<QAction*> own = standard->actions();
        const QList<QAction*> shown = menu->actions();
        // Guards against a comparison with an empty or almost empty standard menu, which would
        // pass without showing anything.
        ASSERT_GT(own.size(), 4);
        // The two extra entries are the separator and the "Papierformat" submenu. This must hold
        // before shown is indexed up to own.size().
        ASSERT_EQ(shown.size(), own.size() + 2);
        for (qsizetype i = 0; i < own.size(); ++i)
            EXPECT_EQ(shown[i]->text(), own[i]->text()) << id << " " << i;
        EXPECT_TRUE(shown[own.size()]->isSeparator());
        QMenu* presets = PresetsOf(menu);
        ASSERT_NE(presets, nullptr) << id;
        // One submenu per group, in the table's order, holding its presets in order.
        std::vector<QAction*> actions;
        QStringList groups;
        for (QAction* group : presets->actions()) {
            ASSERT_NE(group->menu(), nullptr) << group->text().toStdString();
            groups << group->text();
            for (QAction* action : group->menu()->actions())
                actions.push_back(action);
        }
        EXPECT_EQ(groups, QStringList({"Foto", "Zoll", "Quadrat", "Panorama", "ISO"}));
        ASSERT_EQ(actions.size(), PaperPresets().size());
        for (std::size_t i = 0; i < PaperPresets().size(); ++i) {
            const PaperPreset& preset = PaperPresets()[i];
            EXPECT_EQ(actions[i]->objectName(), preset.name);
            EXPECT_EQ(actions[i]->text(), PaperPresetMenu::PresetText(preset, false));
            // groups was filled in the order of presets->actions(), so a title's index in it is
            // also the index of its submenu. An action hung into the wrong group fails here even
            // when the flat order is right.
            EXPECT_EQ(actions[i]->parent(), presets->actions()[groups.indexOf(PaperGroupTitle(preset.group))]->menu());
        }
        // The three kinds of label: a lab print named in round centimetres with its real size
        // behind, an ISO size, and inches converted at 2.54, so 8 x 10 becomes 20.32 x 25.4.
        EXPECT_EQ(PresetsOf(menu)->findChild<QAction*>("foto-10x15")->text(), "Foto 10 x 15 (10.2 x 15.2 cm)");
        EXPECT_EQ(PresetsOf(menu)->findChild<QAction*>("A4")->text(), "ISO A4 (21 x 29.7 cm)");
        EXPECT_EQ(PresetsOf(menu)->findChild<QAction*>("8x10in")->text(), "8 x 10 Zoll (20.32 x 25.4 cm)");
        menu->close();
    }
}

TEST_F(PaperPresetMenuTest, FillsBothEditsWithoutCalculating)
{
    ApplyMode("DPI und Papiergrösse");
    Type(IDC_DPI_H, "300");
    Type(IDC_DPI_V, "300");
    Choose(IDC_PAPER_V, "A4");
    EXPECT_EQ(Text(IDC_PAPER_H), "21");
    EXPECT_EQ(Text(IDC_PAPER_V), "29.7");
    EXPECT_EQ(Text(IDC_FORMAT_H_TEXT), "") << "choosing a paper calculates nothing";
    EXPECT_TRUE(dialogs.warnings.empty());

    // The chosen paper is what "Berechnen" reads, whatever the locale.
    Click(IDC_CALCULATE);
    // 21 / 2.54 * 300 is 2480.3 and 29.7 / 2.54 * 300 is 3507.9, each rounded to the nearest
    // pixel.
    EXPECT_EQ(Text(IDC_FORMAT_H_TEXT), "2480");
    EXPECT_EQ(Text(IDC_FORMAT_V_TEXT), "3508");

    // Results on screen stay as they are until the next "Berechnen".
    Choose(IDC_PAPER_H, "Letter");
    EXPECT_EQ(Text(IDC_PAPER_H), "21.59");
    EXPECT_EQ(Text(IDC_PAPER_V), "27.94");
    // A new calculation for Letter would give 21.59 / 2.54 * 300 = 2550, so 2480 shows that the
    // old result was left standing.
    EXPECT_EQ(Text(IDC_FORMAT_H_TEXT), "2480");

    // A lab print fills the size the lab really prints, not its name.
    Choose(IDC_PAPER_H, "foto-10x15");
    EXPECT_EQ(Text(IDC_PAPER_H), "10.2");
    EXPECT_EQ(Text(IDC_PAPER_V), "15.2");
    Click(IDC_CALCULATE);
    // 10.2 / 2.54 * 300 is 1204.7, hence 1205. The 10 cm of the name would give 1181.
    EXPECT_EQ(Text(IDC_FORMAT_H_TEXT), "1205");
    EXPECT_EQ(Text(IDC_FORMAT_V_TEXT), "1795");
}

struct OrientationCase {
    const char* name;
    int width;  // of the chosen picture; 0: none chosen
    int height;
    // The texts expected in the two paper edits, and also the sides in the menu entry's label.
    const char* paperH;
    const char* paperV;
};

TEST_F(PaperPresetMenuTest, TurnsThePaperToTheChosenPicture)
{
    const OrientationCase cases[] = {
        {"no picture", 0, 0, "10.2", "15.2"},
        {"landscape picture", 700, 400, "15.2", "10.2"},
        {"portrait picture", 300, 400, "10.2", "15.2"},
        {"square picture", 400, 400, "10.2", "15.2"},
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopened for each case, so that the mode is applied anew and the orientation comes from
        // this case's picture and not from the one before.
        Reopen();
        ApplyMode("Papiergrösse und Pixel");
        if (c.width > 0)
            ChooseImage(WritePicture("picture.png", c.width, c.height));
        QMenu* menu = OpenMenu(IDC_PAPER_H);
        ASSERT_NE(menu, nullptr);
        const QAction* shown = PresetsOf(menu)->findChild<QAction*>("foto-10x15");
        ASSERT_NE(shown, nullptr);
        // The menu shows the sides as the form then holds them.
        const QString sides = QString("(%1 x %2 cm)").arg(c.paperH, c.paperV);
        EXPECT_TRUE(shown->text().endsWith(sides)) << shown->text().toStdString();
        // Choose opens its own menu on the same edit, so this one has to go first.
        menu->close();
        Choose(IDC_PAPER_H, "foto-10x15");
        EXPECT_EQ(Text(IDC_PAPER_H), c.paperH);
        EXPECT_EQ(Text(IDC_PAPER_V), c.paperV);
        // Choosing a paper must leave the pixel edits alone: they keep the picture's width, or "0"
        // when no picture was chosen.
        EXPECT_EQ(Text(IDC_PIXELS_H), c.width > 0 ? QString::number(c.width) : "0");
    }
}

TEST(PictureIsLandscape, NeedsAChosenPictureWiderThanHigh)
{
    struct Case {
        const char* path;
        const char* h;
        const char* v;
        bool landscape;
    };
    // The path counts as well as the sides: 4000 x 3000 without a path is no landscape picture. A
    // side that is not a number and two equal zeros give false too.
    const Case cases[] = {
        {"/p.jpg", "4000", "3000", true}, {"/p.jpg", "3000", "4000", false}, {"", "4000", "3000", false},
        {"/p.jpg", "x", "3000", false},   {"/p.jpg", "0", "0", false},
    };
    for (const Case& c : cases) {
        MapControlAccess controls;
        controls.SetText(IDC_IMAGE_PATH, c.path);
        controls.SetText(IDC_PIXELS_H, c.h);
        controls.SetText(IDC_PIXELS_V, c.v);
        EXPECT_EQ(PictureIsLandscape(controls), c.landscape) << c.path << " " << c.h << " x " << c.v;
    }
}

// Disabled edits show no menu, as before a mode is applied.
TEST_F(PaperPresetMenuTest, NoMenuWhileTheEditIsDisabled)
{
    // Must hold first, otherwise a missing menu would say nothing about disabled edits.
    ASSERT_FALSE(W(IDC_PAPER_H)->isEnabled());
    EXPECT_EQ(OpenMenu(IDC_PAPER_H), nullptr);
}

}  // namespace
}  // namespace pixmetra::test

/*
 * Checks the menu bar that DialogBuilder makes for the main dialog against a table of expected
 * menus, and looks up the same actions by command id. Further tests cover the access letters, the
 * effect of the disabled state and a dialog whose template has no menu. Each test builds its own
 * dialog, so none depends on another having run.
 */
#include "res/ResourceIds.h"
#include "tests/toolkit/BuiltMainDialog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

struct Entry {
    int id;  // 0: separator
    const char* text;
    bool enabled;
};

struct Menu {
    const char* title;
    std::vector<Entry> entries;
};

// Compared by position, so the order of menus, entries and separators counts. The texts leave out
// the access key's '&', which has a test of its own.
const std::vector<Menu> kExpected = {
    {"Datei",
     {{ID_MENU_WIZARD, "Assistent starten", false},
      {ID_MENU_PRINT_CHECK, "Druckprüfung ...", true},
      {ID_MENU_SHEETS, "Druckbogen ...", true},
      {0, "", false},
      {ID_MENU_PRINT, "Drucken ...", false},
      {ID_MENU_PRINT_PREVIEW, "Druckvorschau", false},
      {ID_MENU_PRINT_SETUP, "Drucker einrichten ...", true},
      {0, "", false},
      {ID_APP_EXIT, "Beenden", true}}},
    {"Optionen", {{ID_MENU_SETTINGS, "Einstellungen", false}}},
    {"?",
     {{ID_MENU_HELP, "Hilfe", true},
      {ID_MENU_TIPS, "Tipps und Tricks ...", false},
      {0, "", false},
      {ID_MENU_INFO, "Info ...", true}}},
};

TEST(MainMenu, HasEveryEntryWithItsCommandIdAndState)
{
    test::BuiltMainDialog main;
    ASSERT_NE(main.built.menuBar, nullptr);
    const QList<QAction*> menus = main.built.menuBar->actions();
    // The counts are asserted first because the loops index the actual lists by positions in the
    // table.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(kExpected.size()));
    for (std::size_t m = 0; m < kExpected.size(); ++m) {
        SCOPED_TRACE(kExpected[m].title);
        QMenu* menu = menus[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(menu, nullptr);
        // remove() changes the string it is called on, hence the QString around the title.
        EXPECT_EQ(QString(menu->title()).remove('&'), QString::fromUtf8(kExpected[m].title));
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(kExpected[m].entries.size()));
        for (std::size_t i = 0; i < kExpected[m].entries.size(); ++i) {
            const Entry& entry = kExpected[m].entries[i];
            QAction* action = actions[static_cast<qsizetype>(i)];
            // A separator has no text or command to compare, so the checks below are skipped for
            // it.
            if (entry.id == 0) {
                EXPECT_TRUE(action->isSeparator()) << i;
                continue;
            }
            EXPECT_EQ(QString(action->text()).remove('&'), QString::fromUtf8(entry.text));
            EXPECT_EQ(action->data().toInt(), entry.id);
            EXPECT_EQ(action->isEnabled(), entry.enabled) << entry.text;
            // Compares pointers: the lookup by id must return the very action in the menu, not
            // another with the same text.
            EXPECT_EQ(main.built.Command(entry.id), action);
        }
    }
    EXPECT_EQ(main.built.Command(16), nullptr);
}

// Every title and entry has an access letter, shown underlined, and no two
// in one menu share theirs.
TEST(MainMenu, EveryTitleAndEntryHasItsOwnAccessLetter)
{
    test::BuiltMainDialog main;
    QStringList titles;
    for (QAction* title : main.built.menuBar->actions()) {
        titles << title->text();
        QStringList letters;
        for (QAction* action : title->menu()->actions()) {
            if (action->isSeparator())
                continue;
            const QString text = action->text();
            // Exactly one '&' also means that indexOf below finds it and that a letter can be
            // taken from behind it.
            ASSERT_EQ(text.count('&'), 1) << text.toStdString();
            // Lower case makes "&D" and "&d" count as the same key. "Druck&prüfung ..." yields
            // "p".
            letters << text.mid(text.indexOf('&') + 1, 1).toLower();
        }
        // The set drops duplicates, so its size falls below the list's as soon as two entries
        // share a letter.
        EXPECT_EQ(letters.size(), QSet<QString>(letters.begin(), letters.end()).size())
            << letters.join(' ').toStdString();
    }
    EXPECT_EQ(titles, (QStringList{"&Datei", "&Optionen", "&?"}));
    EXPECT_EQ(main.built.Command(ID_MENU_HELP)->text(), "&Hilfe");
    EXPECT_EQ(main.built.Command(ID_MENU_INFO)->text(), "&Info ...");
    EXPECT_EQ(main.built.Command(ID_APP_EXIT)->text(), "&Beenden");
    EXPECT_EQ(main.built.Command(ID_MENU_PRINT_CHECK)->text(), "Druck&prüfung ...");
}

TEST(MainMenu, GrayedEntryNeverSendsItsCommand)
{
    test::BuiltMainDialog main;
    int triggered = 0;
    QAction* print = main.built.Command(ID_MENU_PRINT);
    QObject::connect(print, &QAction::triggered, [&] { ++triggered; });
    // QAction::trigger() emits nothing while the action is disabled, so the counter must stay at
    // 0.
    print->trigger();
    EXPECT_EQ(triggered, 0);
    QAction* info = main.built.Command(ID_MENU_INFO);
    QObject::connect(info, &QAction::triggered, [&] { ++triggered; });
    info->trigger();
    // Both actions raise the same counter. Reaching 1 with the enabled entry shows that such a
    // connection does deliver, so the 0 above comes from the disabled state.
    EXPECT_EQ(triggered, 1);
}

TEST(MainMenu, DialogWithoutMenuHasNoMenuBar)
{
    QDialog dialog;
    const BuiltDialog built = DialogBuilder().Build(dialog, res::InfoDialogTemplate());
    EXPECT_EQ(built.menuBar, nullptr);
    EXPECT_TRUE(built.commandsById.empty());
    // With no menu bar above it, the client area starts at the dialog's top left corner.
    EXPECT_EQ(built.client->pos(), QPoint(0, 0));
}

}  // namespace
}  // namespace pixmetra::test

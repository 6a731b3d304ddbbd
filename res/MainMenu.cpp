/*
 * Holds the main window's menu bar as one flat list of rows, in which position alone decides the
 * menu an entry belongs to. Moving a row past a popup row therefore moves it to another menu.
 */
#include "res/Templates.h"

namespace pixmetra::res {

const MenuTemplate& MainMenuTemplate()
{
    using K = MenuItemKind;
    // Built on the first call and kept, so the returned reference stays valid. Within each menu
    // the letters after '&' differ; a new entry needs an unused one.
    static const MenuTemplate menu{
        IDR_MAIN_MENU,
        {
            {K::Popup, 0, "&Datei"},
            {K::Command, ID_MENU_WIZARD, "&Assistent starten", true},
            {K::Command, ID_MENU_PRINT_CHECK, "Druck&prüfung ..."},
            {K::Command, ID_MENU_SHEETS, "Druckb&ogen ..."},
            {K::Separator, 0, ""},
            {K::Command, ID_MENU_PRINT, "&Drucken ...", true},
            {K::Command, ID_MENU_PRINT_PREVIEW, "Druck&vorschau", true},
            {K::Command, ID_MENU_PRINT_SETUP, "Drucker &einrichten ..."},
            {K::Separator, 0, ""},
            {K::Command, ID_APP_EXIT, "&Beenden"},
            {K::Popup, 0, "&Optionen"},
            {K::Command, ID_MENU_SETTINGS, "&Einstellungen", true},
            {K::Popup, 0, "&?"},
            {K::Command, ID_MENU_HELP, "&Hilfe"},
            {K::Command, ID_MENU_TIPS, "&Tipps und Tricks ...", true},
            {K::Separator, 0, ""},
            {K::Command, ID_MENU_INFO, "&Info ..."},
        },
    };
    return menu;
}

}  // namespace pixmetra::res

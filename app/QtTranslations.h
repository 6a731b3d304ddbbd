// Qt's own texts (the file dialog's buttons and labels, the message boxes'
// buttons) in German, as the rest of the program, whatever the user's locale.
#pragma once

class QTranslator;

namespace pixmetra {

// Loads Qt's German translations into translator and installs it in the
// application; false when they are not installed (Qt then speaks English).
bool InstallGermanQtTranslations(QTranslator& translator);

}  // namespace pixmetra

// The decoders' own notes (libtiff's and Qt's image readers' English
// warnings) are no message of the program's: a picture's fault reaches the
// user once, as the program's own German reason.
#pragma once

namespace pixmetra {

// Silences them for the whole process; the first call does it, later
// calls cost nothing. Other Qt logging filters keep working.
void QuietDecoders();

}  // namespace pixmetra

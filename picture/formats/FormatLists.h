// The lists of formats a user reads, made from the format table.
#pragma once

#include <string>
#include <vector>

namespace pixmetra {

// "JPEG, PNG, ... oder Kamera-RAW", for the help and the reason for a file
// of no known format.
std::string FormatNamesText();

// Every ending of every format as a file dialog pattern: "*.jpg", ...
std::vector<std::string> PicturePatterns();

// Every format's MIME types, as a desktop entry lists them.
std::vector<std::string> PictureMimeTypes();

}  // namespace pixmetra

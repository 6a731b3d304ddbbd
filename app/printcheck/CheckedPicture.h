// One row of the print check, as the reading threads leave it: the facts of
// one picture file and how far each preset paper takes it.
#pragma once

#include "picture/header/ImageHeader.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra {

// One preset for one picture: what it reaches with a border and cut.
struct PresetReach {
    int bordersDpi = 0;  // the lower of the two axes
    int cutDpi = 0;
    float bordersArea = 0.0f;  // the printed part of the paper, in square cm
    float cutArea = 0.0f;
};

struct CheckedPicture {
    std::string path;
    std::string reason;  // German, when the file gave no picture; empty otherwise
    const char* format = "";
    int width = 0;  // upright, as a person holds the picture
    int height = 0;
    int orientation = 1;
    std::optional<StoredDpi> storedDpi;  // as the file states it, upright; none when it states none
    std::vector<PresetReach> reach;      // one per preset, in the table's order

    bool Read() const { return reason.empty(); }
};

// Reads one file's header and fits it on every preset; never throws.
CheckedPicture CheckPictureFile(const std::string& path, int ccdType);

}  // namespace pixmetra

/*
 * Reads only a picture's header, turns its figures upright and records what each preset paper
 * makes of them, leaving a plain row that needs no further file access.
 */
#include "app/printcheck/CheckedPicture.h"

#include "calculator/PrintFit.h"
#include "picture/header/ImageHeader.h"

namespace pixmetra {

CheckedPicture CheckPictureFile(const std::string& path, int ccdType)
{
    CheckedPicture picture;
    picture.path = path;
    const HeaderResult header = ReadImageHeaderFile(path);
    if (!header) {
        // Read() goes by this text alone; a failed row keeps its zero size and an empty reach.
        picture.reason = header.reason;
        return picture;
    }
    picture.format = ImageFormatName(header.header.format);
    picture.width = UprightWidth(header.header);
    picture.height = UprightHeight(header.header);
    picture.orientation = header.header.orientation;
    picture.storedDpi = UprightDpi(header.header);
    const std::vector<PresetCheck> checks = CheckPresets(picture.width, picture.height, ccdType);
    picture.reach.reserve(checks.size());
    // The order of the checks is kept, because the model matches reach to the presets by index.
    for (const PresetCheck& check : checks) {
        picture.reach.push_back({check.borders.LowestDpi(), check.cut.LowestDpi(),
                                 static_cast<float>(check.borders.PrintedArea()),
                                 static_cast<float>(check.cut.PrintedArea())});
    }
    return picture;
}

}  // namespace pixmetra

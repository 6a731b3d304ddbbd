// What the main dialog and the preview ask of the picture control. Plain
// C++ so the form logic can be exercised with a fake; the Qt widget
// CAnimatedPicture implements it.
#pragma once

#include <string>

namespace pixmetra {

struct PictureSize {
    int cx = 0;
    int cy = 0;
};

class PictureControl {
public:
    virtual ~PictureControl() = default;

    // Loads return 1 on success and 0 on failure; paths are the file
    // system's bytes (QFile::encodeName of a name Qt gives), and a relative
    // path is taken against the current directory.
    virtual int Load(const std::string& path) = 0;
    virtual int LoadScaled(const std::string& path, int width, int height) = 0;
    virtual int Draw() = 0;
    virtual int DrawScaled(int width, int height) = 0;
    virtual void Unload() = 0;
    virtual PictureSize GetSize() const = 0;  // natural size in pixels
    virtual void Stop() = 0;
};

}  // namespace pixmetra

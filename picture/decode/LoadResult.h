// What a load of the picture control came to, with the reason when it
// failed. The form sees only 1 or 0; tools and tests read the reason.
#pragma once

#include "picture/decode/JpegDecoder.h"

#include <string>

namespace pixmetra {

enum class LoadFailure {
    None,
    CannotOpen,      // no such file, no permission, ...
    NotRegularFile,  // a folder, device, pipe or socket
    Empty,
    FileTooLarge,  // over the file limit
    ReadFailed,
    NotAPicture,  // no decoder takes it
    Undecodable,  // its decoder gave up on it
    Unsupported,  // its header reads, but its pixels are of a kind this build does not decode
    OverLimits,   // it would pass the memory limits
    TooMuchWork,  // its decode would pass the work limits, as no real picture does
    NoFrames,     // a GIF without a frame that decodes
    NoCanvas,     // the display size is empty or too large
    Busy,         // another load is running
    Cancelled,    // "Abbrechen" during the load
};

struct LoadResult {
    LoadFailure failure = LoadFailure::None;
    JpegFailure jpegFailure = JpegFailure::None;  // for a JPEG its decoder refused
    std::string reason;                           // German, empty on success

    explicit operator bool() const { return failure == LoadFailure::None; }
};

// What a draw did: Draw and DrawScaled give the form 1 only for Drawn.
enum class DrawResult {
    Drawn,
    AnimationStarted,
    Failed,
};

// A failure with the reason its kind, or the JPEG decoder's failure, gives.
LoadResult LoadFailed(LoadFailure failure, JpegFailure jpegFailure = JpegFailure::None);
// A failure with a reason of its own, such as what opening the file said.
LoadResult LoadFailed(LoadFailure failure, std::string reason);

// What a load comes to when the JPEG decoder failed so.
LoadResult JpegLoadResult(JpegFailure failure);

}  // namespace pixmetra

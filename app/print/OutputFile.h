// Finished output bytes onto a path the user named. A regular file (or a
// new one) is replaced whole, through a file beside it that is renamed over
// it once everything is on the disk, so a failed or killed write leaves the
// earlier file as it was. A FIFO is written into as a stream, or refused;
// a device, a socket or a folder is never written to nor replaced.
#pragma once

#include <cstddef>
#include <string>

namespace pixmetra {

enum class PipeTarget {
    Stream,  // wait a little for a reader, then write into the pipe
    Refuse,  // a window must not wait on a pipe
};

// A reader of a FIFO has this long to open it.
inline constexpr int kPipeReaderWaitMs = 10000;
// A pipe that takes nothing for this long is given up.
inline constexpr int kPipeStallMs = 30000;

// The failure in German, naming the path; empty on success.
std::string WriteOutputFile(const std::string& path, const char* data, std::size_t size, PipeTarget pipes);

// The same onto a path that must not exist yet: a file that is there, or
// that appears meanwhile, is kept and named in the failure. Written beside
// it and linked in once complete, so a killed write leaves no such file.
std::string WriteNewOutputFile(const std::string& path, const char* data, std::size_t size);

// German reason for the error number of a failed create or write.
std::string WriteFailureReason(int error);

}  // namespace pixmetra

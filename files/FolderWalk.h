// The files under the paths a user names, for checking a whole folder of
// pictures: regular files only, folders walked in name order, symbolic links
// followed but never round a loop, pipes, devices and sockets left out.
// No Qt, no reading of the files themselves.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pixmetra {

struct WalkedFile {
    std::string path;
    std::string reason;  // German, when the path could not be walked; empty for a file to read
};

// Named files stay as they are, in their order, whatever they are (reading
// them tells why one is no picture); a named folder is walked when
// recursive, otherwise it stays like a file. stop is asked between entries.
std::vector<WalkedFile> WalkPaths(const std::vector<std::string>& paths, bool recursive,
                                  const std::function<bool()>& stop = {});

}  // namespace pixmetra

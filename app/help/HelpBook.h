// What the help window reads a book through: objects by archive path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pixmetra::help {

class HelpBook {
public:
    virtual ~HelpBook() = default;
    // objectPath as in the archive ("/index.html"). Nothing when absent or
    // larger than maxBytes; a larger object is never read.
    virtual std::optional<std::string> Read(const std::string& objectPath, std::uint64_t maxBytes) const = 0;
};

}  // namespace pixmetra::help

// The table of contents of a help book: the sitemap (.hhc) the help
// compiler keeps beside the pages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pixmetra::help {

// A book's contents fit in a few hundred entries; a sitemap of millions
// would fill the contents tree for seconds. Entries past this are dropped.
inline constexpr std::size_t kMaxContentsEntries = 10000;

struct ContentsEntry {
    std::string name;   // UTF-8, entities decoded
    std::string local;  // page inside the archive, as written ("modes.html#a")
    std::vector<ContentsEntry> children;
};

// Entries nest as the sitemap's lists do; tags other than lists, objects
// and their parameters are skipped, and unclosed lists end at the text's end.
// At most kMaxContentsEntries entries, counted at every depth.
std::vector<ContentsEntry> ParseContents(const std::string& sitemap);

// "&auml;" -> "ä" and the like, for the entities a sitemap uses.
std::string DecodeEntities(const std::string& text);

}  // namespace pixmetra::help

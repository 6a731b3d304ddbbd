// Where a reference in a help page leads inside the book. A book is a closed
// world: its references name objects of the archive, never files on disk.
#pragma once

#include <optional>
#include <string>

namespace pixmetra::help {

// The archive path ("/bilder/x.png") a reference written in the object at
// basePath leads to: relative to that object's folder, or from the book's
// root when it starts with a slash or is a "chm:" address. Dot segments are
// resolved and never climb above the root; fragment and query are dropped;
// percent escapes are decoded, backslashes count as slashes; a bare
// "#anchor" leads to basePath itself. Nothing for
// an empty reference or one with any other scheme ("file:", "http:",
// "C:\", "//host").
std::optional<std::string> ResolveInBook(const std::string& basePath, const std::string& reference);

// The archive path as the path of a "chm:" address, with every byte that
// is not a letter, digit, '/', '-', '.', '_' or '~' percent-escaped.
std::string BookAddress(const std::string& archivePath);

}  // namespace pixmetra::help

// A help page made safe for the text engine before it sees it: limited in
// size and nesting, its pictures named inside the book, nothing in it that
// would fetch anything from elsewhere. Plain bytes in, plain bytes out.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace pixmetra::help {

struct BoundedPage {
    std::string html;
    // Archive paths of the page's pictures, the only pictures it may show.
    std::set<std::string> images;
    bool flattened = false;  // tags were dropped for depth or table cost
};

// Nothing when the page is larger than kMaxPageBytes. Otherwise the page
// with: elements past kMaxElements or kMaxNestingDepth, tables past kMaxTableDepth or
// kMaxTableWork (with their rows and cells) flattened; every element the
// cut or an omitted end tag leaves open closed where its parent closes;
// pictures with a source outside the book left out, the others named
// "chm:/path"; scripts, comments, "base" and "background" attributes
// dropped; style elements past kMaxStyleBytes dropped and "url(" in style
// text disabled, since only picture elements may ask for pictures.
// pagePath is the page's own archive path, against which references resolve.
std::optional<BoundedPage> BoundPage(const std::string& html, const std::string& pagePath);

// Style text with every "url(" disabled, so a style sheet asks for nothing.
std::string WithoutUrls(std::string css);

}  // namespace pixmetra::help

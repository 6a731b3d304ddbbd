// Bounds on what one help page may make the window do, so that a damaged or
// crafted help book shows less instead of hanging or exhausting memory. Our
// own pages are a few KB with a few levels of nesting.
#pragma once

#include "picture/decode/PictureLimits.h"

#include <cstddef>
#include <cstdint>

namespace pixmetra::help {

// A page larger than this is not shown: the text engine needs seconds and
// hundreds of MiB for a page of ten or more.
inline constexpr std::uint64_t kMaxPageBytes = 1024u * 1024u;

// Open elements at one time; deeper markup is flattened (its tags are
// dropped, its text stays). The layout's cost grows with the square of the
// depth of blocks and lists.
inline constexpr std::size_t kMaxNestingDepth = 32;

// Elements of one page: each costs the text engine its style and layout
// work (a page of 100 000 takes seconds); a help page has a few hundred.
// Tags past this are dropped, their text stays.
inline constexpr std::size_t kMaxElements = 10000;

// Tables inside tables: each level lays out its cells twice, so the cost
// doubles with every level (16 levels take a second, 20 twelve seconds).
inline constexpr std::size_t kMaxTableDepth = 8;

// What all tables of a page together may cost, counted as 2^(depth - 1) for
// each table: a thousand flat tables, or four nestings to the deepest level,
// lay out in a fraction of a second. Tables past this are flattened.
inline constexpr std::uint64_t kMaxTableWork = 1024;

// Style rules are matched against every element; a book's style sheet is a
// few hundred bytes. Style elements of a page together, and the style sheets
// one page links or imports together, each stay within this.
inline constexpr std::size_t kMaxStyleBytes = 16u * 1024u;

// Pictures of the book are pictures: each within the picture control's
// canvas limit and decode allocation, and all pictures of one page together
// within one such decode.
inline constexpr std::int64_t kMaxImagePixels = kMaxCanvasPixels;
inline constexpr int kMaxImageDecodeMiB = kMaxDecodeMiB;
inline constexpr std::int64_t kMaxPageImageBytes = std::int64_t{kMaxDecodeMiB} * 1024 * 1024;

// The compressed bytes of one picture in the book.
inline constexpr std::uint64_t kMaxImageFileBytes = 16u * 1024u * 1024u;

}  // namespace pixmetra::help

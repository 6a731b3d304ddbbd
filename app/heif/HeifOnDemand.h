// The window's libheif: the program defines libheif's functions the readers
// call itself and opens the library on the first HEIF picture, so that
// libheif and the codecs it loads stay out of the start-up. Where it does
// not open, the readers see an error from the context's first read, and the
// reason is told once on stderr and to whoever asked to be told.
#pragma once

#include <functional>
#include <string>

namespace pixmetra {

// Opens libheif the first time, from any thread; false when it is missing
// or lacks one of the functions.
bool HeifLibraryLoaded();

// Why it does not open (trying it first), empty when it does.
std::string HeifLibraryProblem();

// tell is called once, on the thread of the first HEIF picture, when
// libheif does not open; an empty function stops it.
void WhenHeifLibraryMissing(std::function<void(const std::string& problem)> tell);

// Tests name a library that is not there: opened at the next HEIF picture
// instead, and told again. Only while no HEIF picture is being read.
void UseHeifLibraryNamed(const char* soname);

}  // namespace pixmetra

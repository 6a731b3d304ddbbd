// The usage line and the German help of pixmetra-print.
#pragma once

#include <string>

namespace pixmetra::cli {

extern const char* const kPrintUsage;
// Made at start-up, with the format table's names.
extern const std::string kPrintHelp;

}  // namespace pixmetra::cli

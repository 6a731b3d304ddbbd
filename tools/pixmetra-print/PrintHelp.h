// The usage line and the German help of pixmetra-print.
#pragma once

namespace pixmetra::cli {

extern const char* const kPrintUsage;
extern const char* const kPrintHelp;

}  // namespace pixmetra::cli

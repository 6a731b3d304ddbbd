// The usage line and the German help of pixmetra-print.
#pragma once

#include <string>

namespace pixmetra::cli {

extern const char* const kPrintUsage;
// The help after the usage lines; the options pixmetra-print adds come
// from its option table.
std::string PrintHelpText();

}  // namespace pixmetra::cli

// The usage line and the German help of pixmetra-calc.
#pragma once

#include <string>

namespace pixmetra::cli {

extern const char* const kUsage;
// The options and rules after the usage lines; modes and limits come from
// the calculator's own tables.
std::string HelpText();

}  // namespace pixmetra::cli

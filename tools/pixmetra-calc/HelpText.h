// The usage line and the German help of pixmetra-calc.
#pragma once

namespace pixmetra::cli {

extern const char* const kUsage;
extern const char* const kHelp;

}  // namespace pixmetra::cli

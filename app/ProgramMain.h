// The program from its command line to its end, so that a benchmark can
// start the very program main does.
#pragma once

namespace pixmetra {

// What main returns.
int RunProgram(int argc, char** argv, const char* version);

}  // namespace pixmetra

// Runs a built command-line tool and collects what it prints and returns.
#pragma once

#include <string>
#include <vector>

namespace pixmetra::test {

struct CommandRun {
    int status = -1;  // the exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

CommandRun RunCommand(const std::string& program, const std::vector<std::string>& args);

}  // namespace pixmetra::test

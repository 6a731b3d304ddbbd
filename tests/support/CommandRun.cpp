/*
 * Runs a program through the shell and gathers its output, error text and exit status. Standard
 * output comes through the pipe, while standard error goes to a temporary file, because popen
 * reads only one stream. If the file or the pipe cannot be made, the result stays at its defaults.
 */
#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace pixmetra::test {

namespace {

// Nothing is special to the shell inside single quotes except the quote itself, so it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

}  // namespace

CommandRun RunCommand(const std::string& program, const std::vector<std::string>& args)
{
    // ctest runs the cases in parallel: each run gets its own file.
    std::string errFile = ::testing::TempDir() + "pixmetra-command-stderr-XXXXXX";
    const int fd = mkstemp(errFile.data());
    if (fd < 0)
        return {};
    // Only the unique name is needed; the shell opens the file itself.
    close(fd);
    std::string command = Quoted(program);
    for (const std::string& a : args)
        command += " " + Quoted(a);
    command += " 2>" + Quoted(errFile);

    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        std::remove(errFile.c_str());
        return run;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    // Waits for the command to end, so the error file is complete before it is read.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile, std::ios::binary);
    std::ostringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::remove(errFile.c_str());
    return run;
}

}  // namespace pixmetra::test

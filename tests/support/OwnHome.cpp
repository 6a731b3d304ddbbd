/*
 * Builds a private home folder under TMPDIR or /tmp, points the environment at it and deletes the
 * tree in the destructor. The variables are not put back, so the object has to outlive whatever
 * still reads them.
 */
#include "tests/support/OwnHome.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pixmetra::test {
namespace {

constexpr int kOpenFolders = 16;

int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

void Set(const char* name, const std::string& value)
{
    setenv(name, value.c_str(), 1);
}

}  // namespace

OwnHome::OwnHome()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pixmetra-test-home-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place and needs a writable, terminated buffer.
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::perror("pixmetra tests: no home folder of their own");
        std::abort();
    }
    m_path = name.data();
    // Parents come before their children, since mkdir creates one level at a time.
    for (const char* sub : {"/.config", "/.local", "/.local/share", "/.local/state", "/.cache"})
        mkdir((m_path + sub).c_str(), 0700);
    Set("HOME", m_path);
    Set("XDG_CONFIG_HOME", m_path + "/.config");
    Set("XDG_DATA_HOME", m_path + "/.local/share");
    Set("XDG_STATE_HOME", m_path + "/.local/state");
    Set("XDG_CACHE_HOME", m_path + "/.cache");
}

OwnHome::~OwnHome()
{
    // FTW_DEPTH visits contents before their folder, which must be empty to go; FTW_PHYS removes
    // links without following them.
    nftw(m_path.c_str(), RemoveOne, kOpenFolders, FTW_DEPTH | FTW_PHYS);
}

std::string UsersOwnHome()
{
    const struct passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace pixmetra::test

/*
 * Turns each named path into entries of one result list, either as it stands or by a depth-first
 * descent. Every named path gets its own Walk, so a folder named twice is listed twice. A stop
 * keeps what was found so far, and the result does not tell that it was cut short.
 */
#include "files/FolderWalk.h"

#include <algorithm>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace pixmetra {

namespace {

const char* const kFolderUnreadable = "Ordner lässt sich nicht lesen";

using FileId = std::pair<dev_t, ino_t>;

class Walk {
public:
    Walk(std::vector<WalkedFile>& out, const std::function<bool()>& stop) : m_out(out), m_stop(stop) {}

    void Folder(const std::string& path, const struct stat& info)
    {
        if (!m_seen.insert({info.st_dev, info.st_ino}).second)
            return;  // a link back to a folder on the way: a loop
        DIR* dir = opendir(path.c_str());
        if (dir == nullptr) {
            m_out.push_back({path, kFolderUnreadable});
            return;
        }
        // Names are gathered and the folder closed before going deeper, so nested folders do not
        // each hold an open handle.
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
        for (const std::string& name : names) {
            // Returning ends one level only; the outer levels ask again, so stop has to keep
            // answering true.
            if (Stopped())
                return;
            const std::string child = prefix + name;
            struct stat childInfo {};
            // stat follows links; a dangling link or a vanished entry is left out.
            if (stat(child.c_str(), &childInfo) != 0)
                continue;
            if (S_ISDIR(childInfo.st_mode))
                Folder(child, childInfo);
            else if (S_ISREG(childInfo.st_mode))
                m_out.push_back({child, ""});
        }
    }

    bool Stopped() const { return m_stop && m_stop(); }

private:
    std::vector<WalkedFile>& m_out;
    const std::function<bool()>& m_stop;
    // Folders stay in here once walked, so one reached by two ways is listed under the first.
    std::set<FileId> m_seen;
};

}  // namespace

std::vector<WalkedFile> WalkPaths(const std::vector<std::string>& paths, bool recursive,
                                  const std::function<bool()>& stop)
{
    std::vector<WalkedFile> out;
    for (const std::string& path : paths) {
        Walk walk(out, stop);
        if (walk.Stopped())
            break;
        struct stat info {};
        // A named path that stat cannot reach is kept, unlike an entry inside a folder.
        if (!recursive || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            out.push_back({path, ""});
        } else {
            walk.Folder(path, info);
        }
    }
    return out;
}

}  // namespace pixmetra

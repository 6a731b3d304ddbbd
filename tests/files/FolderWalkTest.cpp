// Walking named folders: regular files in name order, links followed but
// not round a loop, pipes and dangling links left out, named files kept.
#include "files/FolderWalk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pixmetra::test {
namespace {

class FolderWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = ::testing::TempDir() + "pixmetra-walk-XXXXXX";
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string File(const std::string& name)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path) << "x";
        return path;
    }
    std::string Folder(const std::string& name)
    {
        const std::string path = m_dir + "/" + name;
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path;
        return path;
    }

    std::vector<std::string> Paths(const std::vector<WalkedFile>& walked)
    {
        std::vector<std::string> paths;
        for (const WalkedFile& file : walked)
            paths.push_back(file.reason.empty() ? file.path : file.path + " (" + file.reason + ")");
        return paths;
    }

    std::string m_dir;
};

TEST_F(FolderWalkTest, RegularFilesInNameOrderThroughLinksWithoutLoops)
{
    Folder("b");
    Folder("b/inner");
    const std::string b1 = File("b/1.jpg");
    const std::string deep = File("b/inner/deep.png");
    const std::string a = File("a.jpg");
    const std::string c = File("c.gif");
    ASSERT_EQ(symlink("..", (m_dir + "/b/inner/up").c_str()), 0);         // a loop back to b
    ASSERT_EQ(symlink("a.jpg", (m_dir + "/link.jpg").c_str()), 0);        // a file behind a link
    ASSERT_EQ(symlink("missing", (m_dir + "/dangling.jpg").c_str()), 0);  // nothing behind it
    ASSERT_EQ(mkfifo((m_dir + "/pipe.jpg").c_str(), 0644), 0);

    const std::vector<std::string> expected = {a, b1, deep, c, m_dir + "/link.jpg"};
    EXPECT_EQ(Paths(WalkPaths({m_dir}, true)), expected);
    // A trailing slash walks the same files under the same names.
    EXPECT_EQ(Paths(WalkPaths({m_dir + "/"}, true)), expected);
}

TEST_F(FolderWalkTest, NamedPathsKeepTheirOrderAndFoldersNeedRecursion)
{
    const std::string a = File("a.jpg");
    const std::string sub = Folder("sub");
    const std::string inside = File("sub/x.jpg");
    const std::string gone = m_dir + "/gone.jpg";
    const std::string pipe = m_dir + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // Named files stay, even one missing or a pipe: reading them gives the reason.
    EXPECT_EQ(Paths(WalkPaths({sub, gone, a, pipe}, true)), (std::vector<std::string>{inside, gone, a, pipe}));
    // Not walked, a folder stays for the reader to refuse.
    EXPECT_EQ(Paths(WalkPaths({a, sub}, false)), (std::vector<std::string>{a, sub}));
}

TEST_F(FolderWalkTest, AnUnreadableFolderIsNamedAndAStopEndsTheWalk)
{
    const std::string locked = Folder("locked");
    File("locked/x.jpg");
    const std::string a = File("a.jpg");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const bool root = geteuid() == 0;  // root reads it anyway
    const std::vector<std::string> walked = Paths(WalkPaths({m_dir}, true));
    EXPECT_EQ(walked.front(), a);
    if (!root) {
        EXPECT_EQ(walked.back(), locked + " (Ordner lässt sich nicht lesen)");
    }
    chmod(locked.c_str(), 0755);

    int asked = 0;
    EXPECT_TRUE(WalkPaths({m_dir}, true, [&] { return ++asked > 1; }).size() <= 1);
}

}  // namespace
}  // namespace pixmetra::test

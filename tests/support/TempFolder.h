// A fixture with a fresh folder for the files a test writes; the files and
// the folder are removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pixmetra::test {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = ::testing::TempDir() + "pixmetra-files-XXXXXX";
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
    }
    void TearDown() override
    {
        for (const std::string& path : m_paths)
            std::remove(path.c_str());
        rmdir(m_dir.c_str());
    }

    // A path inside the folder, removed after the test.
    std::string Path(const std::string& name)
    {
        m_paths.push_back(m_dir + "/" + name);
        return m_paths.back();
    }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string m_dir;
    std::vector<std::string> m_paths;
};

}  // namespace pixmetra::test

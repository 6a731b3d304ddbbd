// The built help book read through chmlib, and what is refused before
// chmlib ever sees it.
#include "app/help/ChmArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pixmetra::test {
namespace {

using help::ChmArchive;

// The three properties come from the book itself, so they fail when the built book changes as well
// as when the reader does.
TEST(ChmArchive, BuiltBookHasTitleTopicContentsAndPictures)
{
    const auto archive = ChmArchive::Open(PIXMETRA_HELP_SOURCE);
    // Asserted, not expected: the lines below dereference the archive.
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->Title(), "Pixmetra-Hilfe");
    EXPECT_EQ(archive->DefaultTopic(), "/index.html");
    EXPECT_EQ(archive->ContentsFile(), "/toc.hhc");
    // Asked for without the leading slash, the pictures below with it; both spellings must find
    // their entry.
    const auto page = archive->Read("index.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_NE(page->find("<title>Pixmetra-Hilfe</title>"), std::string::npos);
    for (const char* picture : {"/bilder/rand.png", "/bilder/beschnitt.png", "/bilder/gedreht.png"}) {
        const auto png = archive->Read(picture);
        ASSERT_TRUE(png.has_value()) << picture;
        // The eight-byte PNG signature holds a CR LF and a byte above 0x7F, so a text conversion
        // on the way out would show here.
        EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << picture;
    }
    // A missing entry gives an empty optional, so callers must check before using the page.
    EXPECT_FALSE(archive->Read("/fehlt.html").has_value());
}

// Expects rather than asserts, since gtest's ASSERT macros need a function returning void. The
// file is closed when the QFile goes out of scope, so its bytes are on disk before the path is
// opened.
std::string WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName().toStdString();
}

TEST(ChmArchive, RefusesWhatIsNoHelpBook)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string fifo = dir.filePath("pipe.chm").toStdString();
    // Opening a pipe for reading waits for a writer, and there is none here: a plain open would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    QFile huge(dir.filePath("huge.chm"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the cap is the smallest size to be refused.
    ASSERT_TRUE(huge.resize(qint64(help::kMaxHelpFileBytes) + 1));
    huge.close();

    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", dir.filePath("fehlt.chm").toStdString()},
        {"empty path", ""},
        {"directory", dir.path().toStdString()},
        {"pipe (would block an open)", fifo},
        {"larger than the cap", huge.fileName().toStdString()},
        {"empty file", WriteFile(dir, "leer.chm", {})},
        {"not a CHM", WriteFile(dir, "text.chm", QByteArray("ITSF but not really", 19))},
        {"cut-off CHM", WriteFile(dir, "kurz.chm",
                                  [] {
                                      // The first 200 bytes are a genuine beginning, so a check of
                                      // the leading signature alone would let this file through.
                                      QFile real(PIXMETRA_HELP_SOURCE);
                                      EXPECT_TRUE(real.open(QIODevice::ReadOnly));
                                      return real.read(200);
                                  }())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChmArchive::Open(c.path), nullptr) << c.what;
}

}  // namespace
}  // namespace pixmetra::test

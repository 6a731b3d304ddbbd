// Reading picture files: the last file read is kept, so the Load that learns
// a photo's size and the LoadScaled after it read the file once.
#include "picture/control/PictureFileReader.h"
#include "tests/picture/support/PictureFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

TEST(PictureFileReader, UnchangedFileIsReadOnce)
{
    PictureFiles files;
    const QString path = QString::fromStdString(files.Write(QByteArray("some picture bytes"), "a.bin"));
    PictureFileReader reader;
    const auto first = reader.Read(path);
    const auto second = reader.Read(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, QByteArray("some picture bytes"));
    EXPECT_EQ(first->constData(), second->constData()) << "the second read shares the first one's bytes";
}

TEST(PictureFileReader, RelativePathIsTheSameFile)
{
    PictureFiles files;
    const QString path = QString::fromStdString(files.Write(QByteArray("bytes"), "b.bin"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(path).absolutePath()));
    PictureFileReader reader;
    const auto relative = reader.Read("b.bin");
    const auto absolute = reader.Read(path);
    QDir::setCurrent(previous);
    ASSERT_TRUE(relative && absolute);
    EXPECT_EQ(relative->constData(), absolute->constData());
}

TEST(PictureFileReader, RewrittenFileIsReadAgain)
{
    PictureFiles files;
    const QString path = QString::fromStdString(files.Write(QByteArray("old"), "c.bin"));
    PictureFileReader reader;
    ASSERT_TRUE(reader.Read(path));
    files.Write(QByteArray("newer bytes"), "c.bin");
    EXPECT_EQ(reader.Read(path).value_or(QByteArray()), QByteArray("newer bytes"));
}

TEST(PictureFileReader, MissingOrEmptyFileGivesNothing)
{
    PictureFiles files;
    PictureFileReader reader;
    EXPECT_FALSE(reader.Read(QString::fromStdString(files.PathOf("none.bin"))));
    EXPECT_FALSE(reader.Read(QString::fromStdString(files.Write(QByteArray(), "empty.bin"))));
}

}  // namespace
}  // namespace pixmetra::test

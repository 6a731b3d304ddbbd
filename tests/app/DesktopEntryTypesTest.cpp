// The desktop entry offers Pixmetra for every picture type the window's file
// dialog lists, so that "Öffnen mit" knows it for each of them.
#include "app/FileFilter.h"
#include "form/PixmetraDlg.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

TEST(DesktopEntry, OpensEveryPictureTypeTheFileDialogLists)
{
    QFile entry(QStringLiteral(PIXMETRA_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList types;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n')) {
        if (line.startsWith("MimeType="))
            types = line.mid(int(qstrlen("MimeType="))).split(';', Qt::SkipEmptyParts);
    }
    ASSERT_FALSE(types.isEmpty());

    // The entry listing every format the picture control reads.
    const std::vector<FilterEntry> filter = ParseFileFilter(ImageFilter());
    ASSERT_GE(filter.size(), 2u);
    const FilterEntry& pictures = filter[1];
    const QMimeDatabase mime;
    int checked = 0;
    for (const std::string& pattern : DialogPatterns(pictures)) {
        const QString name = "bild" + QString::fromStdString(pattern).mid(1);
        const QMimeType found = mime.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        // An ending the desktop's type database does not know (".jfif" in
        // some) has no type an entry could name.
        if (found.isDefault())
            continue;
        const QString type = found.name();
        EXPECT_TRUE(types.contains(type)) << pattern << " is " << type.toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 9);  // jpg, jpeg, png, gif, bmp, tif, tiff, webp, heic, heif, avif
}

}  // namespace
}  // namespace pixmetra::test

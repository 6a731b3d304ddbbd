// The window linked as the program is: libheif is opened by the first HEIF
// picture, not at start-up nor by other pictures; the HEIF picture then
// reads as with libheif linked; and where libheif does not open, the
// picture is refused with a warning box that says why, and the window goes on.
// Each test runs in a process of its own, as ctest runs them.
#include "app/heif/HeifOnDemand.h"

#include "app/heif/HeifWarning.h"
#include "picture/control/CAnimatedPicture.h"
#include "res/ControlIds.h"
#include "res/ModeTexts.h"
#include "tests/app/WindowFixture.h"
#include "tests/picture/support/HeifFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <dlfcn.h>

namespace pixmetra::test {
namespace {

using namespace res;

bool HeifInProcess()
{
    void* handle = dlopen(PIXMETRA_HEIF_SONAME, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

class HeifOnDemandTest : public WindowFixture {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString WriteHeic()
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(200, 90, 40));
        return Write("foto.heic", EncodeHeic(image));
    }
    QString WritePng()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 200));
        const QString path = dir.filePath("foto.png");
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The queued warning boxes, shown.
    void Settle() { QCoreApplication::processEvents(); }
};

TEST_F(HeifOnDemandTest, TheFirstHeifPictureOpensLibheifAndReadsAsLinked)
{
    const HeifWarning warning(dialogs);
    ASSERT_FALSE(HeifInProcess()) << "libheif came with the program";
    ApplyMode(kModePixelsAndDpi);
    ChooseImage(WritePng());
    ASSERT_EQ(Text(IDC_PIXELS_H), "64");
    EXPECT_FALSE(HeifInProcess()) << "a PNG opened libheif";

    ChooseImage(WriteHeic());
    EXPECT_EQ(Text(IDC_PIXELS_H), "320");
    EXPECT_EQ(Text(IDC_PIXELS_V), "240");
    EXPECT_TRUE(HeifInProcess());
    EXPECT_TRUE(HeifLibraryLoaded());
    EXPECT_EQ(HeifLibraryProblem(), "");
    const QImage canvas = window->Picture().CanvasImage();
    ASSERT_FALSE(canvas.isNull());
    const QColor middle = canvas.pixelColor(canvas.width() / 2, canvas.height() / 2);
    EXPECT_NEAR(middle.red(), 200, 12) << middle.name().toStdString();
    EXPECT_NEAR(middle.green(), 90, 12) << middle.name().toStdString();
    EXPECT_NEAR(middle.blue(), 40, 12) << middle.name().toStdString();
    Settle();
    EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(HeifOnDemandTest, MissingLibheifRefusesThePictureWithAWarningAndTheWindowGoesOn)
{
    const HeifWarning warning(dialogs);
    UseHeifLibraryNamed("libpixmetra-no-such-heif.so.1");
    ApplyMode(kModePixelsAndDpi);
    const QString heic = WriteHeic();
    ChooseImage(heic);
    EXPECT_EQ(Text(IDC_PIXELS_H), "0");
    EXPECT_FALSE(HeifLibraryLoaded());
    EXPECT_NE(HeifLibraryProblem().find("libpixmetra-no-such-heif.so.1"), std::string::npos) << HeifLibraryProblem();
    Settle();
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_TRUE(dialogs.warnings[0].text.startsWith(QString::fromUtf8("HEIF-Bilder lassen sich nicht öffnen")))
        << dialogs.warnings[0].text.toStdString();
    EXPECT_TRUE(dialogs.warnings[0].text.contains("libpixmetra-no-such-heif.so.1"))
        << dialogs.warnings[0].text.toStdString();

    // Told once; the next HEIF picture is refused quietly, other pictures read.
    ChooseImage(heic);
    Settle();
    EXPECT_EQ(Text(IDC_PIXELS_H), "0");
    EXPECT_EQ(dialogs.warnings.size(), 1u);
    ChooseImage(WritePng());
    EXPECT_EQ(Text(IDC_PIXELS_H), "64");

    // The library there after all: the same picture reads.
    UseHeifLibraryNamed(PIXMETRA_HEIF_SONAME);
    ChooseImage(heic);
    EXPECT_EQ(Text(IDC_PIXELS_H), "320");
    EXPECT_TRUE(HeifLibraryLoaded());
}

}  // namespace
}  // namespace pixmetra::test

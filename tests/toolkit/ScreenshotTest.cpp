// Renders both dialogs to PNG files beside the test for a reviewer to open.
#include "app/toolkit/DialogBuilder.h"
#include "app/toolkit/InfoDlg.h"
#include "res/Templates.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>

namespace pixmetra::test {
namespace {

// Renders the window through grab(), which needs no visible window. Every third pixel in both
// directions is sampled, and more than four colours must turn up, so a blank or barely painted
// dialog fails. A relative path is saved in the working directory.
void ExpectSavedWithContent(QWidget& window, const QString& path)
{
    const QImage image = window.grab().toImage();
    // This holds at a device pixel ratio of 1; at 2 the grabbed image has twice as many pixels
    // each way.
    EXPECT_EQ(image.size(), window.size());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 4u);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

TEST(Screenshot, MainDialog)
{
    QDialog dialog;
    DialogBuilder().Build(dialog, res::MainDialogTemplate());
    ExpectSavedWithContent(dialog, QStringLiteral("dialog-102.png"));
}

TEST(Screenshot, InfoDialog)
{
    CInfoDlg dialog;
    ExpectSavedWithContent(dialog, QStringLiteral("dialog-100.png"));
}

}  // namespace
}  // namespace pixmetra::test

// The GUI tests keep Qt's settings, the file dialog's history among them,
// in a home folder of their own, never in the user's.
#include "tests/support/OwnHome.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

TEST(OwnHome, QtSettingsAndTheFileDialogsHistoryStayInTheTestsHome)
{
    const QString home = QDir::homePath();
    EXPECT_NE(home.toStdString(), UsersOwnHome());
    EXPECT_TRUE(home.startsWith(QDir::tempPath() + "/pixmetra-test-home-")) << home.toStdString();

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(config.startsWith(home + "/")) << config.toStdString();
    // Where QFileDialog keeps its history.
    const QSettings qtProject(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(qtProject.fileName().startsWith(home + "/")) << qtProject.fileName().toStdString();
}

}  // namespace
}  // namespace pixmetra::test

// `pixmetra FILE`: the window comes up as after "OK" in the mode
// "Papiergrösse und Pixel" and "Bild wählen" with FILE.
#include "app/CPixmetraApp.h"
#include "app/PixmetraWindow.h"
#include "calculator/Texts.h"
#include "picture/control/CAnimatedPicture.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <map>

namespace pixmetra::test {
namespace {

// What a user sees of every control with an id.
struct ControlState {
    QString text;
    bool enabled = false;
    QRect geometry;
    bool operator==(const ControlState& other) const
    {
        return text == other.text && enabled == other.enabled && geometry == other.geometry;
    }
};

std::map<int, ControlState> Snapshot(PixmetraWindow& window)
{
    std::map<int, ControlState> states;
    for (const auto& [id, widget] : window.Built().controlsById) {
        ControlState state{{}, widget->isEnabled(), widget->geometry()};
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            state.text = edit->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            state.text = label->text();
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            state.text = combo->currentText();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            state.text = button->isChecked() ? "checked" : "";
        states[id] = state;
    }
    return states;
}

class StartPictureTest : public WindowFixture {
protected:
    QString WritePhoto(const QString& name)
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(200, 90, 40));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

TEST_F(StartPictureTest, AppOpensThePictureAsOkAndChoosingItWould)
{
    const QString photo = WritePhoto("foto.png");
    // The user's way, in the fixture's window.
    ApplyMode(kModePaperAndPixels);
    ChooseImage(photo);
    const std::map<int, ControlState> expected = Snapshot(*window);
    ASSERT_EQ(Text(res::IDC_PIXELS_H), "640");

    // The command line's way, relative to the current folder, in the
    // application's own modal window.
    std::map<int, ControlState> seen;
    QSize pictureSize;
    FakeDialogs appDialogs;
    CPixmetraApp app(appDialogs);
    app.SetStartPicture("foto.png");
    // Looks until the application's window runs modally, then closes it; a
    // window that never comes is closed after ten seconds all the same.
    bool found = false;
    int looks = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* shown = dynamic_cast<PixmetraWindow*>(QApplication::activeModalWidget());
        if (shown == nullptr || !shown->isVisible()) {
            if (++looks < 1000)
                return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* other = dynamic_cast<PixmetraWindow*>(top); other != nullptr && other != window.get())
                    other->reject();
            }
            return;
        }
        found = true;
        seen = Snapshot(*shown);
        pictureSize = shown->Picture().size();
        look.stop();
        shown->reject();
    });
    look.start(10);
    EXPECT_FALSE(app.InitInstance());
    ASSERT_TRUE(found) << "the application's window never ran";
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen[res::IDC_IMAGE_PATH].text, photo);
    EXPECT_EQ(pictureSize, window->Picture().size());
    EXPECT_TRUE(appDialogs.filtersAsked.empty());
    EXPECT_TRUE(appDialogs.warnings.empty());
}

}  // namespace
}  // namespace pixmetra::test

// Dropping picture files on the real window: one local file does what
// "Bild wählen" does with that file confirmed; several files or a folder go
// to a print check window (its own tests); everything else is refused.
#include "app/PictureDrop.h"

#include "calculator/Texts.h"
#include "form/ResultLabels.h"
#include "picture/control/CAnimatedPicture.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

std::unique_ptr<QMimeData> PlainText(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

// What a user sees of the form after choosing a picture.
struct FormState {
    std::vector<QString> texts;
    std::vector<bool> enabled;
    QRect picture;
    QImage canvas;
    bool operator==(const FormState& o) const
    {
        return texts == o.texts && enabled == o.enabled && picture == o.picture && canvas == o.canvas;
    }
};

class PictureDropTest : public WindowFixture {
protected:
    QString WritePicture(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 30));
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Drags data over the widget and, when it is accepted and asked to, drops
    // it there, as the desktop does; true when the drag was accepted.
    bool Drag(QWidget* target, const QMimeData& data, bool drop)
    {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
            return false;
        }
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "a dropped file is never moved";
        if (drop) {
            QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
            QApplication::processEvents();
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
        }
        return true;
    }

    FormState State() const
    {
        FormState state;
        for (int id : {IDC_IMAGE_PATH, IDC_PIXELS_H, IDC_PIXELS_V, IDC_DPI_H, IDC_DPI_V, IDC_PAPER_H, IDC_PAPER_V,
                       IDC_RESOLUTION_H_TEXT, IDC_FORMAT_H_TEXT, IDC_MODE})
            state.texts.push_back(Text(id));
        state.enabled.push_back(W(IDC_PREVIEW_GROUP)->isEnabled());
        for (int id : kResultLabels)
            state.enabled.push_back(W(id)->isEnabled());
        for (int id : {IDC_PREVIEW_PAPER, IDC_MARKER_1, IDC_MARKER_2})
            state.enabled.push_back(W(id)->geometry().isEmpty());
        state.picture = W(IDC_PICTURE)->geometry();
        state.canvas = window->Picture().CanvasImage();
        return state;
    }

    // Mode "Papiergrösse und Pixel" with a calculated result on screen, so
    // that a drop has something to clear.
    void CalculatedForm(const QString& picture)
    {
        ApplyMode(kModePaperAndPixels);
        ChooseImage(picture);
        Type(IDC_PAPER_H, "10");
        Type(IDC_PAPER_V, "15");
        Click(IDC_CALCULATE);
        ASSERT_NE(Text(IDC_RESOLUTION_H_TEXT), "");
    }
};

TEST_F(PictureDropTest, OneFileDoesWhatChoosingItDoes)
{
    const QString first = WritePicture("first.png", 120, 90);
    const QString dropped = WritePicture("dropped.png", 700, 400);
    CalculatedForm(first);
    const auto data = Urls({QUrl::fromLocalFile(dropped)});
    EXPECT_TRUE(Drag(W(IDC_PREVIEW_GROUP), *data, true));
    const FormState afterDrop = State();
    EXPECT_EQ(afterDrop.texts[0], dropped);
    EXPECT_EQ(afterDrop.texts[1], "700");
    EXPECT_EQ(afterDrop.texts[2], "400");

    CalculatedForm(first);
    ChooseImage(dropped);
    EXPECT_TRUE(State() == afterDrop) << "the drop and the confirmed file dialog leave different forms";
    EXPECT_EQ(dialogs.filtersAsked.size(), 3u) << "a drop asks no file dialog";
}

// A name that is not UTF-8 (an old archive's Latin-1 "bär") opens as on
// the command line, and "Berechnen" finds the same file again.
TEST_F(PictureDropTest, NameThatIsNotUtf8Opens)
{
    const QString written = WritePicture("plain.png", 640, 480);
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/b\xE4r.png";
    ASSERT_EQ(::rename(QFile::encodeName(written).constData(), latin1.constData()), 0);
    ApplyMode("Papiergrösse und Pixel");
    QUrl url = QUrl::fromLocalFile(dir.path());
    url.setPath(url.path(QUrl::FullyEncoded) + "/b%E4r.png", QUrl::TolerantMode);
    EXPECT_TRUE(Drag(W(IDC_PREVIEW_GROUP), *Urls({url}), true));
    EXPECT_EQ(Text(IDC_PIXELS_H), "640");
    EXPECT_EQ(Text(IDC_PIXELS_V), "480");
    Type(IDC_PAPER_H, "10");
    Type(IDC_PAPER_V, "15");
    Click(IDC_CALCULATE);
    EXPECT_NE(Text(IDC_RESOLUTION_H_TEXT), "");
    EXPECT_EQ(window->Picture().LastLoad().failure, LoadFailure::None) << window->Picture().LastLoad().reason;
}

// The file's address is not pasted into the edit it was dropped on.
TEST_F(PictureDropTest, FileDroppedOnAnEditIsThePicture)
{
    ApplyMode(kModePixelsAndDpi);
    const QString path = WritePicture("wide.png", 640, 480);
    const auto data = Urls({QUrl::fromLocalFile(path)});
    EXPECT_TRUE(Drag(W(IDC_PIXELS_H), *data, true));
    EXPECT_EQ(Text(IDC_IMAGE_PATH), path);
    EXPECT_EQ(Text(IDC_PIXELS_H), "640");
    EXPECT_EQ(Text(IDC_PIXELS_V), "480");

    // Plain text is still the edit's own business.
    EXPECT_TRUE(Drag(W(IDC_DPI_H), *PlainText("300"), false));
}

struct RefusedCase {
    const char* name;
    const char* mode;  // applied first; null: none, "Bild wählen" is disabled
    int urls;          // local picture files named; -1: plain text, -2: a remote address, -3: a file and a remote one
};

TEST_F(PictureDropTest, EverythingElseIsRefused)
{
    const RefusedCase cases[] = {
        {"before any mode", nullptr, 1},
        {"mode without pictures", kModeDpiAndPaper, 1},
        {"no file at all", kModePaperAndPixels, 0},
        {"plain text", kModePaperAndPixels, -1},
        {"remote address", kModePaperAndPixels, -2},
        {"a file and a remote address", kModePaperAndPixels, -3},
    };
    const QString a = WritePicture("a.png", 50, 40);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        if (c.mode)
            ApplyMode(c.mode);
        std::unique_ptr<QMimeData> data;
        switch (c.urls) {
        case -1: data = PlainText(a); break;
        case -2: data = Urls({QUrl("https://example.invalid/a.png")}); break;
        case -3: data = Urls({QUrl::fromLocalFile(a), QUrl("https://example.invalid/b.png")}); break;
        case 1: data = Urls({QUrl::fromLocalFile(a)}); break;
        default: data = Urls({}); break;
        }
        const FormState before = State();
        EXPECT_FALSE(Drag(window.get(), *data, true));
        EXPECT_FALSE(Drag(W(IDC_PREVIEW_GROUP), *data, true));
        if (c.urls != -1) {  // text dropped on an edit is the edit's
            EXPECT_FALSE(Drag(W(IDC_IMAGE_PATH), *data, true));
        }
        EXPECT_TRUE(State() == before);
        EXPECT_TRUE(dialogs.filtersAsked.empty());
    }
}

TEST(PictureDropData, NamesOnlyOneLocalFile)
{
    EXPECT_EQ(PictureDrop::DroppedFile(nullptr), std::nullopt);
    EXPECT_EQ(PictureDrop::DroppedFile(Urls({QUrl::fromLocalFile("/tmp/x y.jpg")}).get()), "/tmp/x y.jpg");
    EXPECT_EQ(PictureDrop::DroppedFile(Urls({QUrl("file:///tmp/%C3%BC.jpg")}).get()), QByteArray("/tmp/\xC3\xBC.jpg"));
    EXPECT_EQ(PictureDrop::DroppedFile(Urls({QUrl("file:///tmp/b%E4r.jpg")}).get()), QByteArray("/tmp/b\xE4r.jpg"))
        << "a name that is not UTF-8 keeps its bytes";
    EXPECT_EQ(PictureDrop::DroppedFile(Urls({QUrl("sftp://host/x.jpg")}).get()), std::nullopt);
    EXPECT_EQ(PictureDrop::DroppedFile(PlainText("/tmp/x.jpg").get()), std::nullopt);
}

TEST(PictureDropData, ASetIsSeveralLocalPathsOrOneFolder)
{
    using Paths = std::vector<std::string>;
    const std::string folder = QDir::tempPath().toStdString();
    const QUrl folderUrl = QUrl::fromLocalFile(QString::fromStdString(folder));
    EXPECT_EQ(PictureDrop::DroppedSet(nullptr), std::nullopt);
    EXPECT_EQ(PictureDrop::DroppedSet(Urls({QUrl::fromLocalFile("/tmp/x.jpg")}).get()), std::nullopt);
    EXPECT_EQ(PictureDrop::DroppedSet(Urls({folderUrl}).get()), Paths{folder});
    EXPECT_EQ(PictureDrop::DroppedSet(Urls({QUrl("file:///tmp/b%E4r.jpg"), folderUrl}).get()),
              (Paths{"/tmp/b\xE4r.jpg", folder}))
        << "names keep their bytes";
    EXPECT_EQ(PictureDrop::DroppedSet(Urls({QUrl::fromLocalFile("/tmp/a.jpg"), QUrl("sftp://host/b.jpg")}).get()),
              std::nullopt);
    EXPECT_EQ(PictureDrop::DroppedSet(Urls({}).get()), std::nullopt);
    EXPECT_EQ(PictureDrop::DroppedSet(PlainText("/tmp").get()), std::nullopt);
    // The command line's paths count the same way.
    EXPECT_EQ(PictureDrop::PrintCheckSet({"a.jpg", "b.jpg"}), (Paths{"a.jpg", "b.jpg"}));
    EXPECT_EQ(PictureDrop::PrintCheckSet({"a.jpg"}), std::nullopt);
    EXPECT_EQ(PictureDrop::PrintCheckSet({}), std::nullopt);
}

}  // namespace
}  // namespace pixmetra::test

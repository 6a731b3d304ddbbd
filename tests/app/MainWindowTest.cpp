// The real main window on the offscreen platform, driven as a user would.
#include "app/PixmetraWindow.h"
#include "calculator/Texts.h"
#include "form/ModeControls.h"
#include "form/Modes.h"
#include "form/ResultLabels.h"
#include "form/StartupControls.h"
#include "picture/control/CAnimatedPicture.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"
#include "tests/picture/support/GifWriter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

using namespace res;
using test::SolidFrame;
using test::WriteGif;

// The edits a mode enables in pairs, horizontal before vertical. All of them show "0" when they
// are cleared.
const std::vector<int> kInputs = {IDC_PIXELS_H, IDC_PIXELS_V, IDC_DPI_H, IDC_DPI_V, IDC_PAPER_H, IDC_PAPER_V};
// The texts that show results, empty until a calculation succeeds. They do not stand in row order
// here (the vertical image size comes last), so figures are compared through a list of their own
// in CalculatesInEachMode.
const std::vector<int> kValueTexts = {IDC_PAPER_H_TEXT,      IDC_PAPER_V_TEXT,  IDC_IMAGE_H_TEXT,
                                      IDC_FORMAT_H_TEXT,     IDC_FORMAT_V_TEXT, IDC_RESOLUTION_H_TEXT,
                                      IDC_RESOLUTION_V_TEXT, IDC_BORDER_H_TEXT, IDC_BORDER_V_TEXT,
                                      IDC_LOSS_H_TEXT,       IDC_LOSS_V_TEXT,   IDC_IMAGE_V_TEXT};

class MainWindowTest : public WindowFixture {
protected:
    // The rectangle is relative to the control's parent. The tests read 0,0 0x0 as a control that
    // is not placed.
    QRect Where(int id) const { return W(id)->geometry(); }

    // QImage::save picks the format from the ending in the name, so "photo.png" becomes a PNG and
    // "wide.jpg" a JPEG. One flat colour will do, since the tests using it look at sizes and
    // positions. A folder in the name must already exist.
    QString WriteImage(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

TEST_F(MainWindowTest, StartsWithInputsDisabledAndDefaultsShown)
{
    for (int id : kDisabledAtStart)
        EXPECT_FALSE(W(id)->isEnabled()) << id;
    EXPECT_TRUE(W(IDC_MODE)->isEnabled());
    EXPECT_TRUE(W(IDC_APPLY_MODE)->isEnabled());
    for (int id : kValueTexts) {
        EXPECT_TRUE(W(id)->isEnabled()) << id;
        EXPECT_EQ(Text(id), "") << id;
    }
    for (int id : kInputs)
        EXPECT_EQ(Text(id), "0") << id;
    EXPECT_TRUE(Checked(IDC_KEEP_ASPECT));
    EXPECT_TRUE(Checked(IDC_ACCEPT_BORDERS));
    EXPECT_TRUE(Checked(IDC_MAX_SIZE));
    EXPECT_TRUE(Checked(IDC_CCD_NONE));
    EXPECT_EQ(Text(IDC_MODE), "");
    EXPECT_EQ(Text(IDC_IMAGE_PATH), "");
    for (int id : {IDC_PREVIEW_PAPER, IDC_MARKER_1, IDC_MARKER_2})
        EXPECT_EQ(Where(id), QRect(0, 0, 0, 0)) << id;
    // Without animation.gif the picture control waits empty at (54, 60).
    EXPECT_EQ(Where(IDC_PICTURE), QRect(54, 60, 0, 0));
    EXPECT_EQ(window->focusWidget(), W(IDC_MODE));
}

// Where the start animation is looked for: only beside the program, never
// in the folder the program was started from.
TEST_F(MainWindowTest, StartAnimationComesFromTheProgramFolderOnly)
{
    const QString source = QStringLiteral(PIXMETRA_ANIMATION_SOURCE);
    // Without this check a wrong path would show up later as an animation that does not play.
    ASSERT_TRUE(QFile::exists(source));
    // Some other program's animation.gif in the current folder.
    QFile stranger(dir.filePath("animation.gif"));
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    // A valid GIF with a size of its own: if the window did load it, the picture control would
    // measure 17 by 9 and not 0 by 0.
    stranger.write(WriteGif({17,
                             9,
                             {qRgb(255, 0, 0), qRgb(0, 0, 255)},
                             false,
                             {SolidFrame(0, 0, 17, 9, 0, 10), SolidFrame(0, 0, 17, 9, 1, 10)}}));
    // Closing writes the buffered bytes out, so the reopened window would find a complete file.
    stranger.close();

    // Only the current folder holds one: nothing plays.
    Reopen();
    EXPECT_EQ(Where(IDC_PICTURE), QRect(54, 60, 0, 0));
    EXPECT_FALSE(window->Picture().IsPlaying());

    // The program folder's plays, not the current folder's.
    ASSERT_TRUE(QFile::copy(source, programDir.filePath("animation.gif")));
    // The search happens when a window starts, so a new one is needed after the copy.
    Reopen();
    const PictureSize size = window->Picture().GetSize();
    EXPECT_EQ(QSize(size.cx, size.cy), QImage(source).size());
    EXPECT_EQ(Where(IDC_PICTURE), QRect(54, 60, size.cx, size.cy));
    EXPECT_TRUE(window->Picture().IsPlaying());

    // "OK" with an empty mode keeps it playing; a known mode ends it.
    Click(IDC_APPLY_MODE);
    // The empty text is not a known mode, so the command ends with a warning before it touches the
    // picture.
    EXPECT_TRUE(window->Picture().IsPlaying());
    ApplyMode(kModePixelsAndDpi);
    EXPECT_FALSE(window->Picture().IsPlaying());
    EXPECT_EQ(Where(IDC_PICTURE), QRect(0, 0, 0, 0));
}

// The start animation's frames are decoded once the window has painted, so
// that the window shows sooner; it then plays at once.
TEST_F(MainWindowTest, StartAnimationLoadsOnceTheWindowHasPainted)
{
    const QString source = QStringLiteral(PIXMETRA_ANIMATION_SOURCE);
    ASSERT_TRUE(QFile::copy(source, programDir.filePath("animation.gif")));
    // Built by hand and not with Reopen, because the state between construction and the first
    // paint is what matters here.
    window = std::make_unique<PixmetraWindow>(dialogs);
    EXPECT_EQ(Where(IDC_PICTURE), QRect(54, 60, 0, 0)) << "nothing decoded before the first paint";
    window->show();
    QElapsedTimer clock;
    clock.start();
    // Events are processed in short slices until the control gets a size. The three seconds are an
    // upper limit, so a fast machine does not wait for them.
    while (Where(IDC_PICTURE).isEmpty() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Where(IDC_PICTURE), QRect(QPoint(54, 60), QImage(source).size()));
    EXPECT_TRUE(window->Picture().IsPlaying());
}

// A command that comes before the first paint finds the start animation
// loaded, as it would without the wait, and what it does to it stands: a
// mode applied ends it for good.
TEST_F(MainWindowTest, CommandBeforeTheFirstPaintComesAfterTheStartAnimation)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(PIXMETRA_ANIMATION_SOURCE), programDir.filePath("animation.gif")));
    window = std::make_unique<PixmetraWindow>(dialogs);
    // The window has not been shown yet, so this command runs before any paint event.
    ApplyMode(kModePixelsAndDpi);
    window->show();
    QElapsedTimer clock;
    clock.start();
    // Waits the full time on purpose: that the animation does not come back can be seen only by
    // giving it the chance to.
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(window->Picture().IsPlaying()) << "the start animation came after the mode that ends it";
    EXPECT_EQ(Where(IDC_PICTURE), QRect(0, 0, 0, 0));
}

// On a dark desktop the start animation stands on the palette's button
// colour, from its first frame on, even where the window colour differs.
TEST_F(MainWindowTest, StartAnimationOnADarkPaletteStandsOnTheButtonColour)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(PIXMETRA_ANIMATION_SOURCE), programDir.filePath("animation.gif")));
    // The palette is shared by the whole application, so it is kept for putting back.
    const QPalette previous = QApplication::palette();
    // This constructor derives the palette from a button colour. The window colour is then set to
    // a different value, so that the pixels below tell which of the two was used.
    QPalette dark(QColor(60, 63, 65));
    dark.setColor(QPalette::Window, QColor(35, 38, 41));
    QApplication::setPalette(dark);
    Reopen();
    // White at this point is the sign that the first frame has been drawn; the dark background
    // alone would not give it. The null check comes first because a null image has no pixels to
    // read.
    const auto firstFrameShown = [this] {
        const QImage canvas = window->Picture().CanvasImage();
        return !canvas.isNull() && canvas.pixel(75, 140) == qRgb(255, 255, 255);
    };
    QElapsedTimer clock;
    clock.start();
    while (!firstFrameShown() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Copied while the dark palette is still in force, so restoring it cannot change the pixels
    // compared below.
    const QImage canvas = window->Picture().CanvasImage();
    // Put back before the assertion, which may leave the test early and would otherwise pass the
    // dark palette on to later tests.
    QApplication::setPalette(previous);
    ASSERT_TRUE(firstFrameShown()) << "the animation drew no frame";
    for (const QPoint desk : {QPoint(0, 0), QPoint(239, 179), QPoint(20, 100)})
        EXPECT_EQ(QColor(canvas.pixel(desk)), QColor(60, 63, 65)) << desk.x() << "," << desk.y();
}

TEST_F(MainWindowTest, UnknownModeShowsMessageAndChangesNothing)
{
    // Near misses of known modes: nothing at all, a small first letter, a blank at the end, and
    // "oe" for the umlaut. The match has to be exact.
    for (const char* text : {"", "pixel und DPI", "Pixel und DPI ", "Papiergroesse und Pixel"}) {
        // Cleared in each round, so that the count of one below belongs to this text alone.
        dialogs.warnings.clear();
        ApplyMode(text);
        ASSERT_EQ(dialogs.warnings.size(), 1u) << text;
        EXPECT_EQ(dialogs.warnings[0].caption, "Fehler");
        EXPECT_EQ(dialogs.warnings[0].text, QString::fromUtf8("Bitte wählen Sie die bekannten Bilddaten. "));
        for (int id : kDisabledAtStart)
            EXPECT_FALSE(W(id)->isEnabled()) << id;
    }
}

TEST_F(MainWindowTest, EachModeEnablesItsInputs)
{
    // All modes are applied to the same window one after the other, so each must also switch off
    // what the previous one had enabled.
    for (const ModeEntry& c : ModeTable()) {
        SCOPED_TRACE(c.text);
        ApplyMode(c.text);
        EXPECT_TRUE(dialogs.warnings.empty());
        const ModeControls controls = ControlsOfMode(c.mode);
        for (int id : controls.enabled)
            EXPECT_TRUE(W(id)->isEnabled()) << id;
        for (int id : controls.disabled)
            EXPECT_FALSE(W(id)->isEnabled()) << id;
        // A mode alone does not enable the preview or the result labels; they wait for a picture
        // and a calculation.
        EXPECT_FALSE(W(IDC_PREVIEW_GROUP)->isEnabled());
        for (int id : kResultLabels)
            EXPECT_FALSE(W(id)->isEnabled()) << id;
        for (int id : kInputs)
            EXPECT_EQ(Text(id), "0");
        EXPECT_EQ(Text(IDC_MODE), QString::fromUtf8(c.text));
    }
}

TEST_F(MainWindowTest, ReadStopsAtFailingFieldAndFocusesIt)
{
    ApplyMode(kModePixelsAndDpi);
    Type(IDC_PIXELS_H, "3000");
    Type(IDC_PIXELS_V, "2000");
    Type(IDC_DPI_H, "300");
    Type(IDC_DPI_V, "300");
    Click(IDC_CALCULATE);
    ASSERT_TRUE(dialogs.warnings.empty());
    // 3000 pixels at 300 dpi are 10 inches, or 25.40 cm. This successful run also leaves 3000 in
    // the dialog's data, which the last check relies on.
    EXPECT_EQ(Text(IDC_PAPER_H_TEXT), "25.40");

    // A dpi value out of range: its prompt, the field focused and selected,
    // and the pixel fields behind it are not read.
    Type(IDC_DPI_H, "-5");
    Type(IDC_PIXELS_H, "1000");
    Click(IDC_CALCULATE);
    // At least one, because the calculation may add a message of its own after the prompt.
    ASSERT_GE(dialogs.warnings.size(), 1u);
    // Prompts for a single field carry the application's name, whereas the form's own messages are
    // headed "Fehler".
    EXPECT_EQ(dialogs.warnings[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(dialogs.warnings[0].text, QString::fromUtf8("Geben Sie bitte eine ganze Zahl zwischen 0 und 1000 ein."));
    EXPECT_EQ(window->focusWidget(), W(IDC_DPI_H));
    // The number is stored before its range is checked, so the refused -5 is in the member.
    EXPECT_EQ(window->Dialog().m_nDpiH, -5);
    // Still the value from the first calculation. The 1000 typed since then stays in the edit,
    // because reading ended at the dpi field.
    EXPECT_EQ(window->Dialog().m_nPixelsH, 3000);
}

TEST_F(MainWindowTest, ParseFailureSelectsTheFieldsText)
{
    ApplyMode(kModeDpiAndPaper);
    Type(IDC_DPI_H, "300");
    Type(IDC_DPI_V, "300");
    Type(IDC_PAPER_H, "12,5");
    Type(IDC_PAPER_V, "10");
    Click(IDC_CALCULATE);
    // The paper width stays 0, so the calculation ends on its error path
    // and nothing rewrites the field.
    ASSERT_EQ(dialogs.warnings.size(), 2u);
    EXPECT_EQ(dialogs.warnings[0].text, "Geben Sie bitte eine Zahl ein.");
    EXPECT_EQ(dialogs.warnings[1].text, QString::fromUtf8("Bitte füllen Sie alle Felder aus. "));
    EXPECT_EQ(window->focusWidget(), W(IDC_PAPER_H));
    // The whole text is selected, so the next key typed replaces the bad entry.
    EXPECT_EQ(qobject_cast<QLineEdit*>(W(IDC_PAPER_H))->selectedText(), "12,5");
    EXPECT_EQ(window->Dialog().m_dPaperH, 0.0);
}

TEST_F(MainWindowTest, ChoosingPictureFillsPixelsAndFitsPreview)
{
    ApplyMode(kModePaperAndPixels);
    const QString photo = WriteImage("photo.png", 600, 400);
    dialogs.fileAnswers.push_back(photo);
    Click(IDC_CHOOSE_IMAGE);
    ASSERT_EQ(dialogs.filtersAsked.size(), 1u);
    EXPECT_EQ(dialogs.filtersAsked[0][0].name, "Bildformate (*.jpg; *.bmp; *.gif)");
    EXPECT_EQ(Text(IDC_IMAGE_PATH), photo);
    EXPECT_EQ(Text(IDC_PIXELS_H), "600");
    EXPECT_EQ(Text(IDC_PIXELS_V), "400");
    EXPECT_EQ(Text(IDC_DPI_H), "0");
    EXPECT_EQ(Text(IDC_PAPER_H), "0");
    // The picture is fitted to a width of 350: 350 * 400 / 600 = 233.3, cut to 233.
    EXPECT_EQ(Where(IDC_PICTURE), QRect(29, 67, 350, 233));
    EXPECT_EQ(window->Picture().size(), QSize(350, 233));
    EXPECT_TRUE(W(IDC_PREVIEW_GROUP)->isEnabled());

    // Cancelled: inputs zeroed, the picture stays where it was.
    Type(IDC_PAPER_H, "20");
    // A null text makes FakeDialogs answer as a cancelled dialog does.
    dialogs.fileAnswers.push_back(QString());
    Click(IDC_CHOOSE_IMAGE);
    EXPECT_EQ(Text(IDC_IMAGE_PATH), "");
    EXPECT_EQ(Text(IDC_PIXELS_H), "0");
    EXPECT_EQ(Where(IDC_PICTURE), QRect(29, 67, 350, 233));

    // A file that does not exist: its path is kept, pixels stay 0.
    const QString missing = dir.filePath("fehlt.jpg");
    dialogs.fileAnswers.push_back(missing);
    Click(IDC_CHOOSE_IMAGE);
    EXPECT_EQ(Text(IDC_IMAGE_PATH), missing);
    EXPECT_EQ(Text(IDC_PIXELS_H), "0");
    EXPECT_EQ(Where(IDC_PICTURE), QRect(29, 67, 350, 233));
}

TEST_F(MainWindowTest, ChoosingPicturePutsBackUnreadOption)
{
    ApplyMode(kModePaperAndPixels);
    // The click changes the box but not yet the dialog's data, which still says ticked. Choosing a
    // picture writes the data back to the controls, so the tick returns even though the choice is
    // cancelled.
    Click(IDC_MAX_SIZE);
    EXPECT_FALSE(Checked(IDC_MAX_SIZE));
    dialogs.fileAnswers.push_back(QString());
    Click(IDC_CHOOSE_IMAGE);
    EXPECT_TRUE(Checked(IDC_MAX_SIZE));
}

// One mode with the values to type and the figures expected. The pair that the mode works out
// itself is given as "0" and is not typed.
struct CalcCase {
    const char* mode;
    const char* pixels[2];
    const char* dpi[2];
    const char* paper[2];
    QStringList results;  // the twelve figures in row order: paper, image, format, resolution, border, loss
};

TEST_F(MainWindowTest, CalculatesInEachMode)
{
    // First case: 20 cm / 2.54 * 300 dpi = 2362 pixels. Second: 2000 / 300 * 2.54 = 16.93 cm.
    // Third: a 3:2 picture on 20 by 10 cm is limited by the height, so it becomes 15 by 10 at 2000
    // / 10 * 2.54 = 508 dpi. The border figures are the size of the strip left over, 5 by 10 cm.
    const std::vector<CalcCase> cases = {
        {kModeDpiAndPaper,
         {"0", "0"},
         {"300", "300"},
         {"20", "30"},
         {"20.00", "30.00", "20.00", "30.00", "2362", "3543", "300", "300", "0", "0", "0", "0"}},
        {kModePixelsAndDpi,
         {"3000", "2000"},
         {"300", "300"},
         {"0", "0"},
         {"25.40", "16.93", "25.40", "16.93", "3000", "2000", "300", "300", "0", "0", "0", "0"}},
        {kModePaperAndPixels,
         {"3000", "2000"},
         {"0", "0"},
         {"20", "10"},
         {"20.00", "10.00", "15.00", "10.00", "3000", "2000", "508", "508", "5.00", "10.00", "0.00", "0.00"}},
    };
    const std::vector<int> rowOrder = {IDC_PAPER_H_TEXT,      IDC_PAPER_V_TEXT,      IDC_IMAGE_H_TEXT,
                                       IDC_IMAGE_V_TEXT,      IDC_FORMAT_H_TEXT,     IDC_FORMAT_V_TEXT,
                                       IDC_RESOLUTION_H_TEXT, IDC_RESOLUTION_V_TEXT, IDC_BORDER_H_TEXT,
                                       IDC_BORDER_V_TEXT,     IDC_LOSS_H_TEXT,       IDC_LOSS_V_TEXT};
    // The window is kept from case to case, so figures left by the previous mode would show up in
    // the comparison.
    for (const CalcCase& c : cases) {
        ApplyMode(c.mode);
        // Whether a pair is typed follows from what the mode enabled, just as a user could not
        // type into a disabled field.
        if (W(IDC_PIXELS_H)->isEnabled()) {
            Type(IDC_PIXELS_H, c.pixels[0]);
            Type(IDC_PIXELS_V, c.pixels[1]);
        }
        if (W(IDC_DPI_H)->isEnabled()) {
            Type(IDC_DPI_H, c.dpi[0]);
            Type(IDC_DPI_V, c.dpi[1]);
        }
        if (W(IDC_PAPER_H)->isEnabled()) {
            Type(IDC_PAPER_H, c.paper[0]);
            Type(IDC_PAPER_V, c.paper[1]);
        }
        Click(IDC_CALCULATE);
        EXPECT_TRUE(dialogs.warnings.empty()) << c.mode;
        QStringList shown;
        for (int id : rowOrder)
            shown << Text(id);
        EXPECT_EQ(shown, c.results) << c.mode;
        for (int id : kResultLabels)
            EXPECT_TRUE(W(id)->isEnabled()) << id;
    }
}

TEST_F(MainWindowTest, MissingInputShowsMessageAndKeepsResults)
{
    ApplyMode(kModePixelsAndDpi);
    // Only one of the four fields this mode needs is filled; the others keep their "0", which
    // counts as missing.
    Type(IDC_PIXELS_H, "1000");
    Click(IDC_CALCULATE);
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0].caption, "Fehler");
    EXPECT_EQ(dialogs.warnings[0].text, QString::fromUtf8("Bitte füllen Sie alle Felder aus. "));
    EXPECT_EQ(Text(IDC_PAPER_H_TEXT), "");
    EXPECT_EQ(Text(IDC_PIXELS_H), "1000");
    for (int id : kResultLabels)
        EXPECT_FALSE(W(id)->isEnabled()) << id;
}

TEST_F(MainWindowTest, CutFitPlacesPictureAndMarkerLinesAndRendersWindow)
{
    ApplyMode(kModePaperAndPixels);
    dialogs.fileAnswers.push_back(WriteImage("wide.jpg", 3000, 2000));
    Click(IDC_CHOOSE_IMAGE);
    // Takes the tick away, so the picture covers the whole paper and is cut where it sticks out.
    Click(IDC_ACCEPT_BORDERS);
    Type(IDC_PAPER_H, "20");
    Type(IDC_PAPER_V, "10");
    Click(IDC_CALCULATE);
    ASSERT_TRUE(dialogs.warnings.empty());
    EXPECT_EQ(Text(IDC_LOSS_H_TEXT), "20.00");
    // At the full width of 20 cm the picture is 20 * 2000 / 3000 = 13.33 cm high. The paper takes
    // 10, so a strip of 20 by 3.33 cm is lost.
    EXPECT_EQ(Text(IDC_LOSS_V_TEXT), "3.33");
    EXPECT_EQ(Where(IDC_PREVIEW_PAPER), QRect(0, 0, 0, 0));
    EXPECT_EQ(Where(IDC_PICTURE), QRect(29, 67, 350, 233));
    // The paper's 2:1 shape keeps 350 / 2 = 175 of the 233 rows. Half the rest, 29, lies above, so
    // the kept part runs from 67 + 29 = 96 to 271. The upper line, two pixels thick, ends at 96,
    // and the lower one begins at 271.
    EXPECT_EQ(Where(IDC_MARKER_1), QRect(29, 94, 350, 2));
    EXPECT_EQ(Where(IDC_MARKER_2), QRect(29, 271, 350, 2));

    // A picture a reviewer can open.
    const QString shot = QStringLiteral(PIXMETRA_SCREENSHOT_DIR) + "/pixmetra-window.png";
    EXPECT_TRUE(window->grab().save(shot));

    // With borders the paper shows around the picture.
    Click(IDC_ACCEPT_BORDERS);
    Click(IDC_CALCULATE);
    // The paper fills the width of 350 and is 175 high. The picture takes that height and is 175 *
    // 3 / 2 = 262 wide, which leaves 88, half of it on the left: 29 + 44 = 73.
    EXPECT_EQ(Where(IDC_PREVIEW_PAPER), QRect(29, 96, 350, 175));
    EXPECT_EQ(Where(IDC_PICTURE), QRect(73, 96, 262, 175));
    EXPECT_EQ(Where(IDC_MARKER_1), QRect(0, 0, 0, 0));
    EXPECT_TRUE(window->grab().save(QStringLiteral(PIXMETRA_SCREENSHOT_DIR) + "/pixmetra-window-border.png"));
}

TEST_F(MainWindowTest, KeepAspectCouplesAcceptBorders)
{
    ApplyMode(kModePaperAndPixels);
    Click(IDC_KEEP_ASPECT);
    // The option is greyed but keeps its tick, so it comes back unchanged when the aspect is kept
    // again.
    EXPECT_FALSE(W(IDC_ACCEPT_BORDERS)->isEnabled());
    EXPECT_TRUE(Checked(IDC_ACCEPT_BORDERS));
    Click(IDC_KEEP_ASPECT);
    EXPECT_TRUE(W(IDC_ACCEPT_BORDERS)->isEnabled());
    // "OK" enables it again even with the box unticked.
    Click(IDC_KEEP_ASPECT);
    ApplyMode(kModePaperAndPixels);
    EXPECT_TRUE(W(IDC_ACCEPT_BORDERS)->isEnabled());
    EXPECT_FALSE(Checked(IDC_KEEP_ASPECT));
}

// The two Enter keys have different key codes, and the keypad's also carries a modifier, so
// handling one does not cover the other.
struct EnterKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const EnterKey kEnterKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
};

// Sends a press and a release straight to the focused widget, or to the window if nothing has the
// focus. A key the widget does not accept travels up to its parents, which is how the dialog gets
// to see Enter or Escape. The target is looked up once, so the release reaches the same widget
// even when the press has moved the focus.
void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

TEST_F(MainWindowTest, EitherEnterKeyChangesNothingWhateverHasTheFocus)
{
    ApplyMode(kModePaperAndPixels);
    dialogs.fileAnswers.push_back(WriteImage("wide.png", 300, 200));
    Click(IDC_CHOOSE_IMAGE);
    Type(IDC_PAPER_H, "20");
    Type(IDC_PAPER_V, "10");
    Click(IDC_CALCULATE);
    ASSERT_TRUE(dialogs.warnings.empty());
    // Without results on show, a key that cleared them would go unnoticed.
    ASSERT_NE(Text(IDC_PAPER_H_TEXT), "");

    // Gathers what a stray calculation, mode change or picture choice would alter: the texts, the
    // picture's place and its own size. As one list it can be compared in a single step, and a
    // failure prints both sides.
    const auto state = [this] {
        QStringList texts;
        for (int id : kInputs)
            texts << Text(id);
        for (int id : kValueTexts)
            texts << Text(id);
        texts << Text(IDC_IMAGE_PATH) << Text(IDC_MODE);
        const QRect picture = Where(IDC_PICTURE);
        texts << QStringLiteral("%1,%2 %3x%4")
                     .arg(picture.x())
                     .arg(picture.y())
                     .arg(picture.width())
                     .arg(picture.height());
        texts << QString::number(window->Picture().GetSize().cx) + "x" +
                     QString::number(window->Picture().GetSize().cy);
        return texts;
    };
    const QStringList before = state();
    // One control of each kind, since an edit, a combo box, a check box and a radio button each
    // treat keys in their own way.
    const struct {
        const char* name;
        int id;
    } focused[] = {
        {"input edit", IDC_PIXELS_H},
        {"mode box", IDC_MODE},
        {"check box", IDC_MAX_SIZE},
        {"radio button", IDC_CCD_BAYER},
    };
    for (const EnterKey& key : kEnterKeys) {
        for (const auto& control : focused) {
            SCOPED_TRACE(std::string(key.name) + " in the " + control.name);
            W(control.id)->setFocus();
            // A combo box can hand the focus to an edit inside it, so a child with the focus
            // counts too.
            ASSERT_TRUE(W(control.id)->isAncestorOf(window->focusWidget()) || window->focusWidget() == W(control.id));
            PressKey(*window, key.key, key.modifiers);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(dialogs.warnings.empty());
            EXPECT_EQ(state(), before);
            EXPECT_TRUE(Checked(IDC_MAX_SIZE));
        }
    }
}

TEST_F(MainWindowTest, EitherEnterKeyPressesAFocusedPushButton)
{
    for (const EnterKey& key : kEnterKeys) {
        SCOPED_TRACE(key.name);
        // A new window for each key, so the second round cannot pass on results left by the first.
        Reopen();
        ApplyMode(kModePixelsAndDpi);
        Type(IDC_PIXELS_H, "3000");
        Type(IDC_PIXELS_V, "2000");
        Type(IDC_DPI_H, "300");
        Type(IDC_DPI_V, "300");
        // The focus is set without a click, so the calculation below can come only from the key.
        W(IDC_CALCULATE)->setFocus();
        PressKey(*window, key.key, key.modifiers);
        EXPECT_EQ(Text(IDC_PAPER_H_TEXT), "25.40");
        EXPECT_EQ(Text(IDC_PIXELS_H), "3000");

        // The mode button applies the mode: the inputs are cleared.
        W(IDC_APPLY_MODE)->setFocus();
        PressKey(*window, key.key, key.modifiers);
        EXPECT_EQ(Text(IDC_PIXELS_H), "0");
        EXPECT_TRUE(dialogs.warnings.empty());
    }
}

TEST_F(MainWindowTest, NoPushButtonIsDrawnAsTheDefault)
{
    for (int id : {IDC_CALCULATE, IDC_APPLY_MODE, IDC_CHOOSE_IMAGE}) {
        auto* button = qobject_cast<QPushButton*>(W(id));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isDefault()) << id;
        // A button with autoDefault becomes the default as soon as it gets the focus, so the check
        // is made both before and after.
        button->setFocus();
        EXPECT_FALSE(button->isDefault()) << id;
    }
}

TEST_F(MainWindowTest, TabReachesTheCcdGroupAtItsCheckedButtonAndArrowsMoveInIt)
{
    ApplyMode(kModePaperAndPixels);
    // Not the group's first button, so that Tab has to find the checked one.
    Click(IDC_CCD_BAYER);
    W(IDC_PAPER_V)->setFocus();
    PressKey(*window, Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), W(IDC_CCD_BAYER));
    PressKey(*window, Qt::Key_Down);
    EXPECT_EQ(window->focusWidget(), W(IDC_CCD_FOVEON));
    EXPECT_TRUE(Checked(IDC_CCD_FOVEON));
    PressKey(*window, Qt::Key_Down);
    // Down on the last button goes round to the first, and Up from there goes back to the last.
    // The tick moves together with the focus.
    EXPECT_EQ(window->focusWidget(), W(IDC_CCD_NONE));
    EXPECT_TRUE(Checked(IDC_CCD_NONE));
    PressKey(*window, Qt::Key_Up);
    EXPECT_EQ(window->focusWidget(), W(IDC_CCD_FOVEON));
    EXPECT_TRUE(Checked(IDC_CCD_FOVEON));
    EXPECT_FALSE(Checked(IDC_CCD_NONE));

    // The group is one stop: Tab leaves it for the next control, Shift+Tab
    // comes back to its checked button.
    PressKey(*window, Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), W(IDC_KEEP_ASPECT));
    PressKey(*window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->focusWidget(), W(IDC_CCD_FOVEON));
    PressKey(*window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->focusWidget(), W(IDC_PAPER_V));

    // The buttons keep no tab stop of their own, so the read after the
    // moves takes the ticked one.
    for (int id : {IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON})
        EXPECT_EQ(W(id)->focusPolicy() & Qt::TabFocus, 0) << id;
}

TEST_F(MainWindowTest, TabSkipsDisabledControlsAndGroups)
{
    // Right after start only the mode box and its button take the focus.
    W(IDC_MODE)->setFocus();
    PressKey(*window, Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), W(IDC_APPLY_MODE));
    PressKey(*window, Qt::Key_Tab);
    // Only two stops are enabled, so the second Tab comes round to the mode box, or to the edit
    // inside it.
    EXPECT_TRUE(W(IDC_MODE)->isAncestorOf(window->focusWidget()) || window->focusWidget() == W(IDC_MODE));
}

TEST_F(MainWindowTest, PathEditShowsTheEndOfALongPath)
{
    ApplyMode(kModePaperAndPixels);
    const QString longName = QString(60, QLatin1Char('d')) + "/ende.png";
    // Made before the picture is written, since saving an image does not create folders.
    QDir(dir.path()).mkpath(QString(60, QLatin1Char('d')));
    dialogs.fileAnswers.push_back(WriteImage(longName.toUtf8().constData(), 20, 10));
    Click(IDC_CHOOSE_IMAGE);
    auto* edit = qobject_cast<QLineEdit*>(W(IDC_IMAGE_PATH));
    ASSERT_TRUE(edit->text().endsWith("/ende.png"));
    // Makes sure of the premise: if the text fitted into the edit, its end would be visible
    // without any scrolling.
    ASSERT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
    // Drawing scrolls the text; the end of the text is then in view.
    edit->grab();
    // The cursor's rectangle is given in the edit's own coordinates. With the cursor behind the
    // last character, a place in the right half means that the end of the path has been scrolled
    // into view.
    const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_LE(cursor.center().x(), edit->width());
    EXPECT_GT(cursor.center().x(), edit->width() / 2);
}

TEST_F(MainWindowTest, EscapeCloses)
{
    ApplyMode(kModePixelsAndDpi);
    W(IDC_PIXELS_H)->setFocus();
    // The edit has no use for Escape, so the key goes on to the dialog, which closes as rejected.
    PressKey(*window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(MainWindowTest, MenuCommands)
{
    const BuiltDialog& built = window->Built();
    for (int id : {ID_MENU_WIZARD, ID_MENU_PRINT, ID_MENU_PRINT_PREVIEW, ID_MENU_SETTINGS, ID_MENU_TIPS}) {
        ASSERT_NE(built.Command(id), nullptr) << id;
        EXPECT_FALSE(built.Command(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(built.Command(ID_MENU_PRINT_SETUP)->isEnabled());
    // Triggering the action does what picking the menu entry does. The fake dialogs only count or
    // record the request, so nothing opens.
    built.Command(ID_MENU_INFO)->trigger();
    EXPECT_EQ(dialogs.infoBoxes, 1);
    built.Command(ID_MENU_HELP)->trigger();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    // The path is formed from the program folder and handed on as it is; no such file has to exist
    // for this test.
    EXPECT_EQ(dialogs.opened[0], programDir.filePath("Help.chm"));
    built.Command(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(window->isVisible());
    // Leaving through the menu gives the same result as Escape.
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace pixmetra::test

// A monkey on the real window, offscreen: thousands of seeded random user
// actions, every message box and file dialog answered through the fake
// dialogs. After each action the enabled controls follow the mode applied
// last, and after "Berechnen" the result texts are what the calculator core
// gives for the values the window read. The seed is printed;
// PIXMETRA_MONKEY_SEED replays a run and PIXMETRA_MONKEY_ACTIONS sets its
// length.
#include "app/PixmetraWindow.h"
#include "calculator/Calculate.h"
#include "calculator/Texts.h"
#include "form/ModeControls.h"
#include "form/Modes.h"
#include "form/ResultLabels.h"
#include "form/StartupControls.h"
#include "picture/control/CAnimatedPicture.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"
#include "tests/picture/reliability/PictureSamples.h"
#include "tests/support/InstrumentedBuild.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace pixmetra::test {
namespace {

using namespace pixmetra::res;

// Drives the window with weighted random actions while keeping a small model of which controls
// should be enabled. The fixture first builds a pool of good, broken and missing pictures, then
// the test seeds one generator and loops: Act performs an action and updates the model,
// CheckEnabledStates compares the window with it. Calculations are checked separately, by running
// the calculator core on a copy of the window's record through OracleForm and comparing texts and
// messages. The expected state lives in the fixture's members, so whatever changes enabled states
// in the window must also be mirrored in Act or its helpers. The loop stops at the first failure,
// with the seed and the latest actions in the trace.
const int kInputs[] = {IDC_PIXELS_H, IDC_PIXELS_V, IDC_DPI_H, IDC_DPI_V, IDC_PAPER_H, IDC_PAPER_V};

// The value texts and the record fields they show.
const std::vector<std::pair<int, std::string CalculatorRecord::*>>& ResultTexts()
{
    using R = CalculatorRecord;
    static const std::vector<std::pair<int, std::string R::*>> texts = {
        {IDC_PAPER_H_TEXT, &R::m_strPaperH},
        {IDC_PAPER_V_TEXT, &R::m_strPaperV},
        {IDC_IMAGE_H_TEXT, &R::m_strImageH},
        {IDC_IMAGE_V_TEXT, &R::m_strImageV},
        {IDC_FORMAT_H_TEXT, &R::m_strFormatH},
        {IDC_FORMAT_V_TEXT, &R::m_strFormatV},
        {IDC_RESOLUTION_H_TEXT, &R::m_strResolutionH},
        {IDC_RESOLUTION_V_TEXT, &R::m_strResolutionV},
        {IDC_BORDER_H_TEXT, &R::m_strBorderH},
        {IDC_BORDER_V_TEXT, &R::m_strBorderV},
        {IDC_LOSS_H_TEXT, &R::m_strLossH},
        {IDC_LOSS_V_TEXT, &R::m_strLossV},
    };
    // Pointers to members let one loop read the same field from two records, the window's and the
    // oracle's, and tie it to its control.
    return texts;
}

// The calculation run on a copy of the record, with the values the window
// read already in it: reads do nothing, the rest is logged.
class OracleForm : public CalculatorForm {
public:
    std::vector<std::pair<std::string, std::string>> messages;  // text, caption
    bool resultLabelsEnabled = false;

    // Must stay empty: a real read would overwrite the values that CopyValuesRead has just put
    // into the record.
    void UpdateData(bool) override {}
    void EnableControl(int id, bool enable) override
    {
        // The first result label stands for the whole set. The flag only latches on, so a
        // calculation that never enables the labels leaves it false.
        if (id == kResultLabels[0] && enable)
            resultLabelsEnabled = true;
    }
    void ShowMessage(const std::string& text, const std::string& caption) override
    {
        messages.emplace_back(text, caption);
    }
    void LayoutPreview() override {}
};

// Copies inputs only and no result strings, so that a difference in a result still shows up in the
// comparison. An input added to the record that the calculation uses has to be added here too.
void CopyValuesRead(const CalculatorRecord& from, CalculatorRecord& to)
{
    to.m_bMaxSize = from.m_bMaxSize;
    to.m_bKeepAspect = from.m_bKeepAspect;
    to.m_bAcceptBorders = from.m_bAcceptBorders;
    to.m_nCcdType = from.m_nCcdType;
    to.m_strImagePath = from.m_strImagePath;
    to.m_strMode = from.m_strMode;
    to.m_dPaperH = from.m_dPaperH;
    to.m_dPaperV = from.m_dPaperV;
    to.m_nDpiH = from.m_nDpiH;
    to.m_nDpiV = from.m_nDpiV;
    to.m_nPixelsH = from.m_nPixelsH;
    to.m_nPixelsV = from.m_nPixelsV;
}

// One possible answer to the file dialog, with the pixel counts the window must show afterwards.
// Null and empty paths differ here: only a null path means cancel.
struct PictureChoice {
    QString path;   // null: the dialog is cancelled
    int width = 0;  // the natural size; 0 for a file that must not load
    int height = 0;
};

// The image readers warn about each broken file the monkey picks.
void DropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

unsigned Seed()
{
    // Text without leading digits is read as seed 0, which is still a repeatable run.
    if (const char* seed = std::getenv("PIXMETRA_MONKEY_SEED"))
        return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
    return std::random_device{}();
}

int Actions()
{
    // Text that is not a number counts as 0, and with 0 or less the loop in the test does not run
    // at all.
    if (const char* actions = std::getenv("PIXMETRA_MONKEY_ACTIONS"))
        return std::atoi(actions);
#ifdef PIXMETRA_INSTRUMENTED
    return 2000;
#else
    return 20000;
#endif
}

// Fixture that holds the picture pool, the single random generator and the expected state. All
// choices draw from m_random, so adding, removing or reordering a draw changes what every later
// action of a given seed does.
class Monkey : public WindowFixture {
protected:
    void PrepareDirectory() override
    {
        // The animation is optional: without a source path, or when the file does not exist, the
        // run goes on without the copy.
        const QString animation = QStringLiteral(PIXMETRA_ANIMATION_SOURCE);
        if (!animation.isEmpty() && QFile::exists(animation))
            QFile::copy(animation, programDir.filePath("animation.gif"));
        // Has to run before the first action, because ChoosePicture takes a random number modulo
        // the size of m_choices.
        MakePictures();
    }

    void Save(const QImage& image, const char* name, const char* format)
    {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(image.save(path, format));
        // Reached only when saving worked, since the assertion above returns from the method. The
        // expected size comes from the image itself.
        m_choices.push_back({path, image.width(), image.height()});
    }
    // The default size 0 by 0 marks bytes that must not load as a picture; a loadable one needs
    // its true size passed in.
    void Write(const char* name, const QByteArray& bytes, int width = 0, int height = 0)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        m_choices.push_back({path, width, height});
    }
    void MakePictures()
    {
        QImage photo(1200, 800, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        Save(photo, "photo.jpg", "jpeg");
        // QImage::scaled ignores the aspect ratio by default, so the 1200 by 800 photo becomes
        // exactly 200 by 900.
        Save(photo.scaled(200, 900), "tall.bmp", "bmp");
        Save(photo.scaled(120, 80), "small.png", "png");
        // The size given here must match what PlayingGif produces, as ChoosePicture expects these
        // numbers in the pixel fields.
        Write("playing.gif", PlayingGif(), 96, 64);
        Write("text.jpg", QByteArray("this is not a picture\n").repeated(40));
        Write("empty.bmp", QByteArray());
        // Needs small.png from the step above. Its first 20 bytes are the 8-byte signature, the 8
        // bytes of length and type of the header chunk and the width, so the file looks like a PNG
        // but ends before the height.
        QFile png(dir.filePath("small.png"));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        Write("cut.png", png.read(20));
        Write("cut.jpg", SmallRealPicture("photo.jpg").left(8));
        m_choices.push_back({dir.filePath("missing.jpg"), 0, 0});
        // A directory with a picture suffix: the path exists but there is no image to read.
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
        m_choices.push_back({dir.filePath("folder.bmp"), 0, 0});
        m_choices.push_back({QString(), 0, 0});
    }

    bool Enabled(int id) const { return W(id)->isEnabled(); }

    // Mostly values a user would type for the field, so that calculations
    // succeed often; the rest garbage and extremes.
    QString RandomNumberText(int id)
    {
        static const char* const kTexts[] = {
            "",
            "0",
            "-0",
            "-1",
            " 12 ",
            "20001",
            "1001",
            "12,5",
            "1e3",
            "1e308",
            "-1e308",
            "2147483647",
            "-2147483648",
            "4294967296",
            "99999999999999999999",
            "nan",
            "inf",
            "0x10",
            "abc",
            "1 2",
            "+5",
            ".5",
            "5.",
            "１２",
            "10000.01",
            "-",
            "e",
            "1e-320",
            "0000000000000000000000042",
        };
        // Out of ten picks, 0 and 1 take an odd text from the table, 2 to 8 a number in the usual
        // range and 9 one from a wider range.
        const unsigned pick = m_random() % 10;
        // The table holds full-width digits, so the bytes must be decoded as UTF-8.
        if (pick < 2)
            return QString::fromUtf8(kTexts[m_random() % std::size(kTexts)]);
        // Draws hundredths, giving 0.01 to 50.00, or up to 10000.00 in the wider range, and prints
        // them with 0 to 2 decimals. A draw of 37 is 0.37 and comes out as "0.37", "0.4" or "0",
        // so zero can appear here too.
        if (id == IDC_PAPER_H || id == IDC_PAPER_V)
            return QString::number((1 + m_random() % (pick < 9 ? 5000 : 1000000)) / 100.0, 'f',
                                   static_cast<int>(m_random() % 3));
        if (id == IDC_DPI_H || id == IDC_DPI_V)
            return QString::number(1 + m_random() % (pick < 9 ? 600 : 1000));
        return QString::number(1 + m_random() % (pick < 9 ? 6000 : 20000));
    }
    QString RandomModeText()
    {
        // The three known modes plus near misses in case, spacing and spelling. Act asks
        // ModeFromText which of them count, so the list need not say.
        static const char* const kTexts[] = {
            kModePaperAndPixels,
            kModePixelsAndDpi,
            kModeDpiAndPaper,
            "",
            "pixel und DPI",
            "Pixel und DPI ",
            " Pixel und DPI",
            "Papiergroesse und Pixel",
            "DPI UND PAPIERGRÖSSE",
            "OK",
            "Papiergrösse und Pixel\t",
            "Pixel",
            "DPI und Papiergrösse und Pixel",
        };
        return QString::fromUtf8(kTexts[m_random() % std::size(kTexts)]);
    }

    // One random action; returns its name for the failure trace.
    std::string Act();
    void CheckEnabledStates(const std::string& action);
    void Calculate(std::ostringstream& name);
    void ChoosePicture(std::ostringstream& name);

    std::vector<PictureChoice> m_choices;
    std::mt19937 m_random;

    // What the window's enabled states must show.
    CalcMode m_applied = CalcMode::None;
    // Set by choosing a picture, even when the dialog is cancelled, and cleared by applying a
    // mode.
    bool m_groupEnabled = false;
    // Set by a calculation that gives results, cleared by choosing a picture or applying a mode.
    bool m_labelsEnabled = false;
    bool m_acceptBordersEnabled = false;
    int m_calculations = 0;
    int m_results = 0;
    int m_picturesChosen = 0;
};

void Monkey::Calculate(std::ostringstream& name)
{
    name << "Berechnen";
    // A real copy, taken before the click, so that the oracle starts from the same record as the
    // window, including texts left by earlier calculations.
    const CalculatorRecord before = window->Dialog();
    dialogs.warnings.clear();
    Click(IDC_CALCULATE);
    ++m_calculations;
    const CalculatorRecord& after = window->Dialog();

    CalculatorRecord oracle = before;
    // The inputs come from the record after the click, as the window reads its controls during it.
    // The conversion of typed text is therefore not part of this comparison.
    CopyValuesRead(after, oracle);
    OracleForm form;
    OnCalculate(oracle, form);
    for (const auto& [id, field] : ResultTexts()) {
        ASSERT_EQ(after.*field, oracle.*field) << "record field of control " << id;
        ASSERT_EQ(Text(id).toStdString(), oracle.*field) << "value text " << id;
    }
    // The window may show further warnings before those of the calculation, so only the last ones
    // are compared: with 3 warnings and 1 expected message, first is 2. Without this check the
    // unsigned subtraction could wrap around.
    ASSERT_GE(dialogs.warnings.size(), form.messages.size());
    const std::size_t first = dialogs.warnings.size() - form.messages.size();
    for (std::size_t i = 0; i < form.messages.size(); ++i) {
        EXPECT_EQ(dialogs.warnings[first + i].text.toStdString(), form.messages[i].first);
        EXPECT_EQ(dialogs.warnings[first + i].caption.toStdString(), form.messages[i].second);
    }
    // Only ever switches the labels on: a calculation without results leaves them as they were.
    if (form.resultLabelsEnabled) {
        m_labelsEnabled = true;
        ++m_results;
    }
}

void Monkey::ChoosePicture(std::ostringstream& name)
{
    const PictureChoice& choice = m_choices[m_random() % m_choices.size()];
    name << "Bild wählen "
         << (choice.path.isNull() ? "(cancelled)" : QDir(dir.path()).relativeFilePath(choice.path).toStdString());
    // Leaves exactly one queued answer, so none from an earlier action can be used for this
    // dialog.
    dialogs.fileAnswers.clear();
    dialogs.fileAnswers.push_back(choice.path);
    Click(IDC_CHOOSE_IMAGE);
    ++m_picturesChosen;
    m_groupEnabled = true;
    m_labelsEnabled = false;
    ASSERT_EQ(Text(IDC_IMAGE_PATH), choice.path.isNull() ? QString() : choice.path);
    // Cancelled and unreadable choices carry size 0, so both fields must then show "0" and not the
    // size of the previous picture.
    EXPECT_EQ(Text(IDC_PIXELS_H), QString::number(choice.width));
    EXPECT_EQ(Text(IDC_PIXELS_V), QString::number(choice.height));
    for (int id : {IDC_DPI_H, IDC_DPI_V, IDC_PAPER_H, IDC_PAPER_V})
        EXPECT_EQ(Text(id), "0") << id;
}

// Picks one of nine actions by a number from 0 to 99; the width of each range is its weight, for
// example 30 for typing into one field and 24 for calculating. Actions on a disabled control are
// named but do nothing.
std::string Monkey::Act()
{
    std::ostringstream name;
    const unsigned pick = m_random() % 100;
    if (pick < 6) {
        const int index = static_cast<int>(m_random() % 3);
        auto* modes = qobject_cast<QComboBox*>(W(IDC_MODE));
        // Selecting or typing a mode changes only the text of the box. The model stays as it is
        // until the OK button applies the mode.
        modes->setCurrentIndex(index);
        name << "pick mode " << modes->currentText().toStdString();
    } else if (pick < 10) {
        const QString text = RandomModeText();
        qobject_cast<QComboBox*>(W(IDC_MODE))->setEditText(text);
        name << "type mode '" << text.toStdString() << "'";
    } else if (pick < 17) {
        name << "OK with '" << Text(IDC_MODE).toStdString() << "'";
        const CalcMode mode = ModeFromText(Text(IDC_MODE).toStdString());
        // Cleared so that the last warning, if there is one, belongs to this click.
        dialogs.warnings.clear();
        Click(IDC_APPLY_MODE);
        const bool warned =
            !dialogs.warnings.empty() &&
            dialogs.warnings.back().text == QString::fromUtf8("Bitte wählen Sie die bekannten Bilddaten. ");
        EXPECT_EQ(warned, mode == CalcMode::None) << name.str();
        // A text that is not a mode leaves the model alone: the mode applied earlier stays in
        // force.
        if (mode != CalcMode::None) {
            m_applied = mode;
            m_groupEnabled = false;
            m_labelsEnabled = false;
            m_acceptBordersEnabled = true;
            EXPECT_FALSE(window->Picture().IsPlaying());
            for (int id : kInputs)
                EXPECT_EQ(Text(id), "0") << id;
        }
    } else if (pick < 47) {
        const int id = kInputs[m_random() % std::size(kInputs)];
        const QString text = RandomNumberText(id);
        name << "type '" << text.toStdString() << "' into " << id;
        if (Enabled(id))
            qobject_cast<QLineEdit*>(W(id))->setText(text);
    } else if (pick < 57) {
        name << "fill in";
        // Fills every enabled input in one action, since applying a mode sets all of them to 0 and
        // single entries would take many actions to replace that.
        for (int id : kInputs) {
            if (Enabled(id)) {
                const QString text = RandomNumberText(id);
                name << " " << id << "='" << text.toStdString() << "'";
                qobject_cast<QLineEdit*>(W(id))->setText(text);
            }
        }
    } else if (pick < 64) {
        // Relies on three consecutive control ids starting at IDC_KEEP_ASPECT; the sensor buttons
        // below need the same from IDC_CCD_NONE.
        const int id = IDC_KEEP_ASPECT + static_cast<int>(m_random() % 3);
        name << "click option " << id;
        if (Enabled(id)) {
            Click(id);
            if (id == IDC_KEEP_ASPECT)
                m_acceptBordersEnabled = Checked(IDC_KEEP_ASPECT);
        }
    } else if (pick < 68) {
        const int id = IDC_CCD_NONE + static_cast<int>(m_random() % 3);
        name << "click sensor " << id;
        if (Enabled(id))
            Click(id);
    } else if (pick < 76) {
        if (Enabled(IDC_CHOOSE_IMAGE)) {
            ChoosePicture(name);
        } else {
            name << "Bild wählen (disabled)";
        }
    } else {
        if (Enabled(IDC_CALCULATE)) {
            Calculate(name);
        } else {
            name << "Berechnen (disabled)";
        }
    }
    // Lets pending events run before the caller compares the window with the model.
    QCoreApplication::processEvents();
    return name.str();
}

void Monkey::CheckEnabledStates(const std::string& action)
{
    for (int id : {IDC_MODE, IDC_APPLY_MODE})
        ASSERT_TRUE(Enabled(id)) << id;
    for (const auto& [id, field] : ResultTexts())
        ASSERT_TRUE(Enabled(id)) << id;
    // Holds only until the first successful OK, because m_applied never returns to None.
    if (m_applied == CalcMode::None) {
        for (int id : kDisabledAtStart)
            ASSERT_FALSE(Enabled(id)) << id << " before any mode was applied";
        return;
    }
    const ModeControls mode = ControlsOfMode(m_applied);
    for (int id : mode.enabled) {
        // The accept-borders box is the one control of the enabled set that can be off: it follows
        // the keep-aspect box after each click on that and is on again after a mode is applied.
        const bool expected = (id == IDC_ACCEPT_BORDERS) ? m_acceptBordersEnabled : true;
        ASSERT_EQ(Enabled(id), expected) << id << " of the first set, after " << action;
    }
    for (int id : mode.disabled)
        ASSERT_FALSE(Enabled(id)) << id << " of the second set, after " << action;
    ASSERT_EQ(Enabled(IDC_PREVIEW_GROUP), m_groupEnabled);
    for (int id : kResultLabels)
        ASSERT_EQ(Enabled(id), m_labelsEnabled) << "result label " << id;
}

TEST_F(Monkey, RandomActionsKeepEnabledStatesAndResults)
{
    const unsigned seed = Seed();
    const int actions = Actions();
    m_random.seed(seed);
    std::printf("monkey: seed %u (PIXMETRA_MONKEY_SEED), %d actions (PIXMETRA_MONKEY_ACTIONS)\n", seed, actions);
    std::vector<std::string> recent;
    const QtMessageHandler oldHandler = qInstallMessageHandler(DropMessages);
    for (int i = 0; i < actions && !HasFailure(); ++i) {
        std::ostringstream trace;
        trace << "seed " << seed << ", action " << i << ", after:";
        for (const std::string& earlier : recent)
            trace << "\n  " << earlier;
        // Must be in place before Act, whose own checks can fail too. It lists up to 8 earlier
        // actions; the current one is named in the messages of the checks.
        SCOPED_TRACE(trace.str());
        const std::string action = Act();
        CheckEnabledStates(action);
        recent.push_back(action);
        if (recent.size() > 8)
            recent.erase(recent.begin());
    }
    // Reached after a failure as well, since a failed assertion in a helper returns only from that
    // helper. The handler is global to the process and would otherwise swallow the messages of
    // later tests.
    qInstallMessageHandler(oldHandler);
    std::printf("monkey: %d actions, %d calculations (%d with results), %d pictures chosen, no invariant broken\n",
                actions, m_calculations, m_results, m_picturesChosen);
}

}  // namespace
}  // namespace pixmetra::test

/*
 * Holds the main dialog, as built from its resource template, against the template rows and
 * against fixed pixel values. The tests take a fresh BuiltMainDialog, reach widgets by control id
 * or by row index, and compare class, text, geometry, focus, stacking and combo box behaviour. Row
 * order matters throughout, since it decides the index in the built list, the tab order and which
 * widget lies on top. The last test runs DialogBuilder itself so that it can hand in its own
 * widget factory.
 */
#include "app/toolkit/DialogUnits.h"
#include "res/ControlIds.h"
#include "res/ModeTexts.h"
#include "tests/toolkit/BuiltMainDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

using res::ControlKind;

// QObject::children() can also hold objects that are not widgets, such as button groups, so those
// are filtered out. The list keeps creation order until a widget is raised or lowered, which makes
// it usable both as creation order and as stacking order.
std::vector<QWidget*> ClientChildren(const BuiltDialog& built)
{
    std::vector<QWidget*> widgets;
    for (QObject* child : built.client->children()) {
        if (child->isWidgetType()) {
            widgets.push_back(static_cast<QWidget*>(child));
        }
    }
    return widgets;
}

// Gives the exact meta-object class name a control kind must come out as. The tests compare names
// as strings, so a widget of a derived class with its own meta-object would not match. A kind
// without a case falls through to the empty string, which no widget class carries, so a new kind
// fails the test until it is added here.
const char* QtClassFor(ControlKind kind)
{
    switch (kind) {
    case ControlKind::GroupBox: return "pixmetra::GroupFrame";
    case ControlKind::StaticLeft:
    case ControlKind::StaticRight:
    case ControlKind::StaticCentre:
    case ControlKind::Icon: return "QLabel";
    case ControlKind::DropDownCombo: return "QComboBox";
    case ControlKind::PushButton: return "QPushButton";
    case ControlKind::Edit: return "QLineEdit";
    case ControlKind::AutoRadioButton: return "QRadioButton";
    case ControlKind::AutoCheckBox: return "QCheckBox";
    case ControlKind::WhiteRect:
    case ControlKind::BlackFrame:
    case ControlKind::GrayFrame: return "pixmetra::FrameShape";
    }
    return "";
}

// Reads the visible text through the first matching Qt base class. QAbstractButton covers push
// buttons, radio buttons and check boxes in one branch. Widgets without text, such as the frame
// shapes, give a null QString, which compares equal to the empty text of their row.
QString ShownText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    return {};
}

TEST(MainDialogControls, EveryRowBecomesOneWidgetInCreationOrder)
{
    test::BuiltMainDialog main;
    const auto& rows = res::MainDialogTemplate().controls;
    // These are assertions because the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), 68u);
    ASSERT_EQ(main.built.controls.size(), rows.size());
    // Comparing whole lists also catches a stray extra widget placed directly in the client area,
    // and any raise or lower that changed the order.
    EXPECT_EQ(ClientChildren(main.built), main.built.controls);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const res::ControlTemplate& row = rows[i];
        QWidget* widget = main.built.controls[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " id " << row.id);
        EXPECT_STREQ(widget->metaObject()->className(), QtClassFor(row.kind));
        EXPECT_EQ(widget->property("controlId").toInt(), row.id);
        EXPECT_EQ(ShownText(widget), QString::fromUtf8(row.text));
        // Rows with kNoId share that value, so they can't be looked up by id and are checked by
        // position only.
        if (row.id != res::kNoId) {
            EXPECT_EQ(main.built.Control(row.id), widget);
            EXPECT_EQ(widget->objectName(), QStringLiteral("ctl%1").arg(row.id));
        }
        // Icons keep their picture's size and the combo box its closed height, so neither follows
        // the template's rectangle. Their pixel places are checked by the spot check below and by
        // the layout tests.
        if (row.kind != ControlKind::Icon && row.kind != ControlKind::DropDownCombo) {
            const PixelRect px = DialogUnitsToPixels(row.x, row.y, row.cx, row.cy);
            EXPECT_EQ(widget->geometry(), QRect(px.x, px.y, px.width, px.height));
        }
    }
    // The form's ids run from 1000 to 1060, so 4711 belongs to no control and the lookup must give
    // null.
    EXPECT_EQ(main.built.Control(4711), nullptr);
}

// Expected values written out by hand. The row test computes its geometry with
// DialogUnitsToPixels, so an error in that conversion would go unseen there; the literal pixels
// here reveal it.
struct Spot {
    int id;
    const char* className;
    const char* text;
    QRect geometry;
};

class MainDialogSpotCheck : public ::testing::TestWithParam<Spot> {};

TEST_P(MainDialogSpotCheck, HasItsKindTextAndPlace)
{
    test::BuiltMainDialog main;
    const Spot& spot = GetParam();
    QWidget* widget = main.built.Control(spot.id);
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), spot.className);
    EXPECT_EQ(ShownText(widget), QString::fromUtf8(spot.text));
    EXPECT_EQ(widget->geometry(), spot.geometry);
}

// The samples mix the widget classes and areas of the form. Texts with umlauts show that the UTF-8
// of the table survives, and empty texts stand for fields that start blank or show no text.
INSTANTIATE_TEST_SUITE_P(
    Table, MainDialogSpotCheck,
    ::testing::Values(Spot{IDC_MODE, "QComboBox", "", QRect(425, 47, 137, 21)},
                      Spot{IDC_APPLY_MODE, "QPushButton", "OK", QRect(569, 46, 42, 23)},
                      Spot{IDC_CHOOSE_IMAGE, "QPushButton", "Bild wählen", QRect(539, 78, 72, 23)},
                      Spot{IDC_PIXELS_V, "QLineEdit", "", QRect(521, 158, 60, 23)},
                      Spot{IDC_PAPER_V_UNIT, "QLabel", "cm", QRect(587, 228, 15, 13)},
                      Spot{IDC_CCD_NONE, "QRadioButton", "nicht berücksichtigen", QRect(425, 281, 125, 16)},
                      Spot{IDC_ACCEPT_BORDERS, "QCheckBox", "weisse Ränder akzeptieren", QRect(425, 382, 152, 16)},
                      Spot{IDC_CALCULATE, "QPushButton", "Berechnen", QRect(563, 278, 60, 50)},
                      Spot{IDC_PREVIEW_GROUP, "pixmetra::GroupFrame", "Visualisierung und Ergebnis der Analyse",
                           QRect(11, 11, 390, 413)},
                      Spot{IDC_PAPER_H_TEXT, "QLabel", "PaH", QRect(90, 358, 36, 13)},
                      Spot{IDC_RESOLUTION_X, "QLabel", "x", QRect(320, 358, 12, 13)},
                      Spot{IDC_LOSS_UNIT, "QLabel", "cm", QRect(371, 400, 15, 13)},
                      Spot{IDC_PREVIEW_PAPER, "pixmetra::FrameShape", "", QRect(20, 309, 30, 33)},
                      Spot{IDC_MARKER_2, "pixmetra::FrameShape", "", QRect(248, 310, 30, 33)}));

TEST(MainDialogControls, StaticsAlignAsTheirKindSays)
{
    test::BuiltMainDialog main;
    const auto alignment = [&](int id) {
        // The mask drops the vertical alignment flags, which would otherwise make the comparison
        // fail. The result of the cast is used directly, so the id must belong to a label.
        return qobject_cast<QLabel*>(main.built.Control(id))->alignment() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(IDC_PAPER_LABEL), Qt::AlignLeft);
    EXPECT_EQ(alignment(IDC_PAPER_H_TEXT), Qt::AlignRight);
    EXPECT_EQ(alignment(IDC_PAPER_X), Qt::AlignHCenter);
}

// Checks the order twice: first from the focus policy of the widgets in creation order, then by
// walking Qt's focus chain, which can differ if setTabOrder or a later reparenting rearranged it.
TEST(MainDialogControls, TabChainHoldsTheTabStopsInCreationOrder)
{
    test::BuiltMainDialog main;
    const std::vector<int> expected = {
        IDC_MODE,  IDC_APPLY_MODE, IDC_IMAGE_PATH, IDC_CHOOSE_IMAGE, IDC_PIXELS_H,       IDC_PIXELS_V, IDC_DPI_H,
        IDC_DPI_V, IDC_PAPER_H,    IDC_PAPER_V,    IDC_KEEP_ASPECT,  IDC_ACCEPT_BORDERS, IDC_MAX_SIZE, IDC_CALCULATE};
    std::vector<int> chain;
    for (QWidget* widget : main.built.controls) {
        // Qt::TabFocus is one bit of the policy; StrongFocus, for example, includes it, so the bit
        // is tested rather than the whole value.
        if ((widget->focusPolicy() & Qt::TabFocus) != 0) {
            chain.push_back(widget->property("controlId").toInt());
        }
    }
    EXPECT_EQ(chain, expected);

    // Qt's own focus chain visits them in that order too.
    std::vector<int> visited;
    QWidget* widget = main.built.Control(IDC_MODE);
    // The focus chain is a ring that also passes through labels and inner widgets such as the
    // combo box's line edit. The walk stops after the 14 expected stops, and the limit of 200
    // steps ends it when one of them is missing.
    for (int step = 0; step < 200 && visited.size() < expected.size(); ++step) {
        const QVariant id = widget->property("controlId");
        // A widget that was not made from a template row has no controlId property and yields an
        // invalid QVariant, so inner widgets are not counted as stops.
        if (id.isValid() && (widget->focusPolicy() & Qt::TabFocus) != 0) {
            visited.push_back(id.toInt());
        }
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(visited, expected);

    // Radio buttons take focus by mouse but are no tab stops, which is why they are absent from
    // the expected list.
    for (int id : {IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON}) {
        EXPECT_EQ(main.built.Control(id)->focusPolicy(), Qt::ClickFocus) << id;
    }
    for (int id : {IDC_PAPER_LABEL, IDC_PAPER_H_TEXT, IDC_PREVIEW_GROUP, IDC_PREVIEW_PAPER}) {
        EXPECT_EQ(main.built.Control(id)->focusPolicy(), Qt::NoFocus) << id;
    }
}

TEST(MainDialogControls, NoButtonIsTheDefaultNotEvenOnceShown)
{
    test::BuiltMainDialog main;
    // Showing matters: on first show QDialog makes an autoDefault button the default if none is
    // set, and push buttons inside a dialog are autoDefault unless told otherwise. A check before
    // show() would miss that.
    main.dialog->show();
    for (int id : {IDC_CALCULATE, IDC_APPLY_MODE, IDC_CHOOSE_IMAGE}) {
        auto* button = qobject_cast<QPushButton*>(main.built.Control(id));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isDefault()) << id;
        EXPECT_FALSE(button->autoDefault()) << id;
    }
}

TEST(MainDialogControls, RadioButtonsFormOneExclusiveGroup)
{
    test::BuiltMainDialog main;
    auto* none = qobject_cast<QRadioButton*>(main.built.Control(IDC_CCD_NONE));
    auto* bayer = qobject_cast<QRadioButton*>(main.built.Control(IDC_CCD_BAYER));
    auto* foveon = qobject_cast<QRadioButton*>(main.built.Control(IDC_CCD_FOVEON));
    ASSERT_NE(none->group(), nullptr);
    EXPECT_EQ(none->group(), bayer->group());
    EXPECT_EQ(none->group(), foveon->group());
    EXPECT_TRUE(none->group()->exclusive());
    none->click();
    bayer->click();
    EXPECT_FALSE(none->isChecked());
    EXPECT_TRUE(bayer->isChecked());
    // A second click on the ticked button must leave it ticked, as an exclusive group allows no
    // click to empty it.
    bayer->click();
    EXPECT_TRUE(bayer->isChecked());
}

// Sibling widgets are painted in child order, so a higher index means nearer to the viewer. The
// sheet has to come before the picture and the picture before the markers.
TEST(MainDialogControls, LaterControlsStackOverEarlierOnes)
{
    test::BuiltMainDialog main;
    const std::vector<QWidget*> children = ClientChildren(main.built);
    const auto position = [&](int id) {
        // An id without a widget would give the end position, which is larger than any real index,
        // and not an error.
        return std::find(children.begin(), children.end(), main.built.Control(id)) - children.begin();
    };
    EXPECT_LT(position(IDC_PREVIEW_PAPER), position(IDC_PICTURE));
    EXPECT_LT(position(IDC_PICTURE), position(IDC_MARKER_1));
    EXPECT_LT(position(IDC_PICTURE), position(IDC_MARKER_2));
    // Where two overlap, the later one is hit.
    QWidget* paper = main.built.Control(IDC_PREVIEW_PAPER);
    QWidget* picture = main.built.Control(IDC_PICTURE);
    // The two are moved so that they surely overlap: the sheet covers 100 to 149 and the picture
    // 110 to 129 on both axes, so point (120, 120) lies in both.
    paper->setGeometry(100, 100, 50, 50);
    picture->setGeometry(110, 110, 20, 20);
    EXPECT_EQ(main.built.client->childAt(120, 120), picture);
}

// The template lists the modes in another order than the one expected here, so this shows the
// sorting. QComboBox selects the first item added to an empty list, so the builder has to reset
// the index to -1 for the field to start blank.
TEST(MainDialogControls, ModeBoxIsEditableSortedAndEmpty)
{
    test::BuiltMainDialog main;
    auto* combo = qobject_cast<QComboBox*>(main.built.Control(IDC_MODE));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QString::fromUtf8(kModeDpiAndPaper));
    EXPECT_EQ(combo->itemText(1), QString::fromUtf8(kModePaperAndPixels));
    EXPECT_EQ(combo->itemText(2), QString::fromUtf8(kModePixelsAndDpi));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), QString());
}

// By default an editable QComboBox reacts to Return by adding the text to its list or by choosing
// a matching entry. Here neither may happen: the spelling, the three entries and the index of -1
// all stay.
TEST(MainDialogControls, TypedModeTextStaysAsTypedOnReturn)
{
    test::BuiltMainDialog main;
    auto* combo = qobject_cast<QComboBox*>(main.built.Control(IDC_MODE));
    combo->lineEdit()->setText(QStringLiteral("pixel und dpi"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event goes straight to the line edit, so the test needs neither a shown window nor
    // keyboard focus.
    QApplication::sendEvent(combo->lineEdit(), &press);
    EXPECT_EQ(combo->currentText(), QStringLiteral("pixel und dpi"));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), -1);
}

// The factory is asked once for each row. A null answer leaves the widget to the builder, while a
// returned widget takes the control's place and still receives its geometry, object name and id
// property from the builder.
TEST(MainDialogControls, FactoryHookSuppliesTheWidgetOfItsControl)
{
    QDialog dialog;
    std::vector<int> asked;
    QWidget* own = nullptr;
    const DialogBuilder builder([&](const res::ControlTemplate& control, QWidget& client) {
        asked.push_back(control.id);
        if (control.id != IDC_PICTURE) {
            // The cast gives both return statements the type QWidget*, without which the lambda's
            // return type could not be deduced.
            return static_cast<QWidget*>(nullptr);
        }
        own = new QWidget(&client);
        return own;
    });
    const BuiltDialog built = builder.Build(dialog, res::MainDialogTemplate());
    EXPECT_EQ(asked.size(), res::MainDialogTemplate().controls.size());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(built.Control(IDC_PICTURE), own);
    EXPECT_EQ(own->geometry(), QRect(362, 310, 30, 33));
    EXPECT_EQ(own->objectName(), QStringLiteral("ctl1057"));
    EXPECT_EQ(own->property("controlId").toInt(), IDC_PICTURE);
    EXPECT_STREQ(built.Control(IDC_PREVIEW_PAPER)->metaObject()->className(), "pixmetra::FrameShape");
}

}  // namespace
}  // namespace pixmetra::test

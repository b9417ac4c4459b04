/*
 * Drives a real SwitchesDialog with mouse and key events and checks what it shows, what it reports
 * and which switches it hands back. The fixture opens one modal dialog over a shown parent and
 * gives it a scripted file picker and a recording message sink, so a test can script the picker's
 * answer and read every message afterwards. Controls are found by object name; a control on a page
 * is brought to the front before it is clicked. Tests that need many rounds or a set path style
 * create further dialogs on the same parent, which share the picker and the message list.
 */
#include "ui/switches/switchesdialog.h"

#include "casename.h"
#include "testsupport.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tintwell {
namespace {

// The controls that "Use masking" enables and disables.
const char* const maskingSubOptions[] = {"optPinkmask", "optGraymask", "optColmask", "optPinkscreen",
                                         "optBlack",    "optTrans",    "chkMask",    "chkOutmask"};
// The radio buttons expected in the exclusive group. They are the first six entries of
// maskingSubOptions; the other two there are check boxes, which can be ticked beside an option.
const char* const optionButtons[] = {"optPinkmask",   "optGraymask", "optColmask",
                                     "optPinkscreen", "optBlack",    "optTrans"};

// Each test gets its own parent and an opened dialog, so no ticked box or typed value carries over
// from one test to the next.
class SwitchesDialogTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes the test framework skip the test body, so the tests may use
    // dialog and tabs without checking them for null.
    void SetUp() override
    {
        // A known place and size for the parent gives the centring test something definite to
        // compare with.
        parent.setGeometry(40, 30, 780, 540);
        parent.show();
        dialog = new SwitchesDialog(picker, messages, &parent);
        dialog->open();  // modal, as the main window opens it
        // Events and measurements need a window that is really on screen, so nothing is clicked or
        // measured before it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        tabs = child<TabControl>("SSTab1");
        ASSERT_NE(tabs, nullptr);
    }

    // Searches all descendants of the dialog and matches both name and type. The result is null
    // when no child has that name, and also when the one that has it is not a Widget, so asking
    // for a QLineEdit also checks the kind of control.
    template <class Widget>
    Widget* child(const char* name) const
    {
        return dialog->findChild<Widget*>(QLatin1String(name));
    }

    // Check boxes, radio buttons and push buttons all derive from QAbstractButton, so one lookup
    // serves all three.
    QAbstractButton* button(const char* name) const { return child<QAbstractButton>(name); }

    // Brings the control's page to the front, as a user would before clicking.
    void showPageOf(QWidget* control)
    {
        // isAncestorOf finds the page however deeply the control is nested in it. Handling the
        // pending events after the switch lets the new page be shown and laid out before the
        // caller clicks or measures.
        for (int page = 0; page < tabs->count(); ++page) {
            if (tabs->widget(page)->isAncestorOf(control)) {
                tabs->setCurrentIndex(page);
                QApplication::processEvents();
                return;
            }
        }
        // FAIL leaves only this helper; the calling test is marked as failed but goes on with its
        // next statement.
        FAIL() << "not on any page: " << control->objectName().toStdString();
    }

    // Clicks on the box or circle itself, which every check box and option
    // button answers whatever its caption's width.
    void clickBox(const char* name)
    {
        QAbstractButton* box = button(name);
        ASSERT_NE(box, nullptr) << name;
        showPageOf(box);
        // The click goes 6 pixels in from the left edge and halfway down. The height is read from
        // the widget because a low check box may be taller than its row in the layout.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }

    void clickPushButton(const char* name)
    {
        QAbstractButton* push = button(name);
        ASSERT_NE(push, nullptr) << name;
        // cmdOk and cmdCancel are direct children of the dialog and belong to no page, so
        // showPageOf would report a failure for them. cmdBrowse does sit on a page and needs it in
        // front.
        if (push->parentWidget() != dialog)
            showPageOf(push);
        QTest::mouseClick(push, Qt::LeftButton);
    }

    // Replaces the box's text by key events instead of setText, which would get past the filtering
    // of typed characters. The old text is selected and deleted first, so an empty `text` leaves
    // the box empty.
    void typeInto(const char* name, const QString& text)
    {
        auto* box = child<QLineEdit>(name);
        ASSERT_NE(box, nullptr) << name;
        showPageOf(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // Where a control sits, in pixels from the tab control's corner.
    QRect rectInTabs(QWidget* control) const
    {
        // A control's own geometry counts from its direct parent. Mapping its corner to the tab
        // control puts controls of every page in one coordinate system; the control has to be a
        // descendant of `tabs` for that.
        return QRect(control->mapTo(tabs, QPoint(0, 0)), control->size());
    }

    // Members are destroyed in reverse order, so parent goes first and deletes its dialogs while
    // the picker and the message sink they were given still exist. Moving parent above these two
    // would turn that round.
    test::RecordingMessageSink messages;
    test::ScriptedFilePicker picker;
    QWidget parent;
    SwitchesDialog* dialog = nullptr;  // owned by parent
    TabControl* tabs = nullptr;
};

TEST_F(SwitchesDialogTest, OpensFreshWithInitialStates)
{
    EXPECT_TRUE(dialog->switches().isEmpty()) << "nothing before OK";
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmSwitches"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Advanced Switches"));

    // Every check box starts clear but chkYcc, every option unselected.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        EXPECT_EQ(box->isChecked(), box->objectName() == QStringLiteral("chkYcc")) << box->objectName().toStdString();
    for (QRadioButton* option : dialog->findChildren<QRadioButton*>())
        EXPECT_FALSE(option->isChecked()) << option->objectName().toStdString();

    // The texts are compared as text, so "0.0" and "0" are different opening values here.
    const std::pair<const char*, const char*> valueBoxes[] = {
        {"txtColors", "256"}, {"txtDither", "0"}, {"txtBump", "0"},  {"txtR1", "0"},      {"txtG1", "0"},
        {"txtB1", "0"},       {"txtMask", "0.0"}, {"txtTrans", "0.0"}, {"txtR2", "5"},    {"txtG2", "6"},
        {"txtB2", "5"},       {"txtBins", ""},    {"txtAuto", ""},   {"txtR3", "5"},      {"txtG3", "6"},
        {"txtB3", "5"},       {"txtError", ""},   {"txtPalette", ""}, {"txtWritepal", ""},
    };
    for (auto [name, text] : valueBoxes) {
        auto* box = child<QLineEdit>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->text(), QLatin1String(text)) << name;
    }

    // A default-constructed SwitchChoices is the reference for the opening state. Comparing the
    // built switches covers only what reaches the command; chkColors starts clear, so its count
    // does not show there and is compared separately.
    const SwitchChoices initial;
    EXPECT_EQ(buildSwitches(dialog->choices()), buildSwitches(initial));
    EXPECT_EQ(dialog->choices().colorCount, initial.colorCount);
}

TEST_F(SwitchesDialogTest, MaskingSubOptionsStartDisabledAndTheRestEnabled)
{
    for (const char* name : maskingSubOptions) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    // Value boxes stay enabled while masking is off: only the options and check boxes that use
    // them are switched. txtPalette is likewise enabled although chkPalette is clear.
    for (const char* name :
         {"chkMasking", "txtR1", "txtG1", "txtB1", "txtMask", "txtTrans", "chkSizebias", "txtPalette"})
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
    // The error limit reaches the tool in no form, so it is shown disabled.
    EXPECT_FALSE(child<QWidget>("chkError")->isEnabled());
    EXPECT_FALSE(child<QWidget>("txtError")->isEnabled());
}

TEST_F(SwitchesDialogTest, FixedDialogOfTheGivenSizeCentredOnItsParent)
{
    const Qt::WindowFlags flags = dialog->windowFlags();
    // The window type shares one value with the hint flags, so the hints are masked off before
    // comparing. The hints themselves are tested bit by bit below.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->size(), twipsSize(9000, 5790));
    // Equal minimum and maximum sizes are what keep the dialog from being resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

    // Frames are compared, not client areas, so the title bar counts. The sum of both offsets may
    // be 2 pixels, which leaves room for rounding when sizes are halved.
    const QPoint offset = dialog->frameGeometry().center() - parent.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(SwitchesDialogTest, EveryControlIsFoundByItsName)
{
    const char* const checkBoxes[] = {
        "chkSizebias", "chkMips",    "chk8",     "chkColors", "chkCommon",   "chkDither",  "chkBump",
        "chkMasking",  "chkMask",    "chkOutmask", "chkYcc",  "chkRgb",      "chkDepth",   "chkMipmaps",
        "chkBins",     "chkAuto",    "chkPredepth", "chkError", "chkPalette", "chkWritepal", "chkFast",
        "chkBest",     "chkPerfect",
    };
    const char* const valueBoxes[] = {"txtColors", "txtDither", "txtBump", "txtR1",   "txtG1",      "txtB1",
                                      "txtMask",   "txtTrans",  "txtR2",   "txtG2",   "txtB2",      "txtBins",
                                      "txtAuto",   "txtR3",     "txtG3",   "txtB3",   "txtError",   "txtPalette",
                                      "txtWritepal"};
    for (const char* name : checkBoxes)
        EXPECT_NE(child<QCheckBox>(name), nullptr) << name;
    for (const char* name : optionButtons)
        EXPECT_NE(child<QRadioButton>(name), nullptr) << name;
    for (const char* name : valueBoxes)
        EXPECT_NE(child<QLineEdit>(name), nullptr) << name;
    for (const char* name : {"cmdBrowse", "cmdOk", "cmdCancel"})
        EXPECT_NE(child<QPushButton>(name), nullptr) << name;
    for (const char* name : {"lblCluster", "lblSpecial", "lblPresets", "lblSeeHelp"})
        EXPECT_NE(child<QLabel>(name), nullptr) << name;
    // Looked up as a plain QObject, so the test asks only for the name and not for a widget.
    EXPECT_NE(dialog->findChild<QObject*>(QStringLiteral("dlgPalette")), nullptr);
}

TEST_F(SwitchesDialogTest, CaptionsAsBuilt)
{
    const QStringList pages = {"General options", "Masking + transparency", "Color sampling", "Other"};
    // The count is asserted first because the loop below asks for a tab by each index of `pages`.
    ASSERT_EQ(tabs->count(), pages.size());
    for (int page = 0; page < pages.size(); ++page)
        EXPECT_EQ(tabs->tabText(page), pages[page]);

    // The ampersands mark the keyboard shortcuts, so a shortcut moved to another letter fails here
    // just as a changed word does.
    const std::pair<const char*, const char*> captions[] = {
        {"chkDither", "&dither strength:  0 = no dither,  100 = max"},
        {"chkMask", "automatic 'magic &wand' masking, tolerance X (0.0..1.0)"},
        {"optTrans", "remap all near-black colors &to black (24bit single bmp-file only). Range 0.0-1.0 (1.0 maps "
                     "image completely black)"},
        {"chkPerfect", "Perfect (force &lossless RGB (limited-hue pictures only!))"},
        {"cmdBrowse", "..."},
        {"cmdOk", "&OK"},
        {"cmdCancel", "&Cancel"},
    };
    for (auto [name, caption] : captions)
        EXPECT_EQ(button(name)->text(), QLatin1String(caption)) << name;
    EXPECT_EQ(child<QLabel>("lblSeeHelp")->text(), QStringLiteral("See help for more info about switches"));
    EXPECT_EQ(child<QLabel>("lblPresets")->text(),
              QStringLiteral("Presets (not recommended). Note! Using these will make void all the other switch "
                             "selections!"));
}

TEST_F(SwitchesDialogTest, LabelsArePlainTextAndTheHelpNoteIsLarger)
{
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    ASSERT_GE(labels.size(), 13);  // three headings, nine R/G/B labels, the help note
    // Plain text has to be set explicitly: a QLabel by default guesses the format and would render
    // markup in a caption.
    for (QLabel* label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    for (const char* name : {"lblR1", "lblG1", "lblB2", "lblB3"}) {
        ASSERT_NE(child<QLabel>(name), nullptr) << name;
        // An ampersand for a shortcut is taken out before counting, so both "R" and "&R" pass as
        // one letter.
        EXPECT_EQ(child<QLabel>(name)->text().remove(QLatin1Char('&')).size(), 1) << name;
    }
    auto* seeHelp = child<QLabel>("lblSeeHelp");
    EXPECT_DOUBLE_EQ(seeHelp->font().pointSizeF(), 9.75);
    EXPECT_GE(seeHelp->width(), seeHelp->sizeHint().width()) << "the note shows whole";
}

// One expected position. The rectangle is written in twips in the tables but has already been
// converted to pixels by twipsRect when it is stored, so it can be compared directly with widget
// geometry.
struct PlacedControl {
    const char* name;
    QRect twipsRect;
};

TEST_F(SwitchesDialogTest, ControlsSitWhereTheLayoutPutsThem)
{
    EXPECT_EQ(tabs->geometry(), twipsRect(0, 0, 9015, 5175));

    // Measured from the tab control's corner, caption strip included.
    const PlacedControl onPages[] = {
        {"chkSizebias", twipsRect(720, 1200, 4815, 255)}, {"txtColors", twipsRect(5640, 2280, 735, 285)},
        {"chkMasking", twipsRect(720, 840, 3375, 255)},   {"txtB1", twipsRect(7080, 1920, 375, 285)},
        {"optTrans", twipsRect(720, 3660, 6135, 435)},    {"txtTrans", twipsRect(6960, 3720, 495, 285)},
        {"txtR2", twipsRect(6540, 1980, 375, 285)},       {"chkMipmaps", twipsRect(720, 2460, 7695, 195)},
        {"txtPalette", twipsRect(6360, 2640, 1695, 285)}, {"cmdBrowse", twipsRect(8040, 2640, 255, 255)},
        {"chkPerfect", twipsRect(720, 4440, 6855, 255)},
    };
    for (const PlacedControl& placed : onPages) {
        QWidget* control = child<QWidget>(placed.name);
        ASSERT_NE(control, nullptr) << placed.name;
        showPageOf(control);
        const QRect rect = rectInTabs(control);
        // Only growth is tolerated. A control lower than its row goes to the exact comparison and
        // fails there; a taller one must keep its left edge and width, and its middle may be off
        // by 1 pixel. chkMipmaps has the lowest row in this table, 195 twips.
        if (rect.height() > placed.twipsRect.height()) {
            // A check box too low for its box and a line of text grows about
            // the middle of its row.
            EXPECT_EQ(rect.x(), placed.twipsRect.x()) << placed.name;
            EXPECT_EQ(rect.width(), placed.twipsRect.width()) << placed.name;
            EXPECT_LE(std::abs(rect.center().y() - placed.twipsRect.center().y()), 1) << placed.name;
        } else {
            EXPECT_EQ(rect, placed.twipsRect) << placed.name;
        }
    }
    // Headings are as wide and tall as their text; only their corner is fixed.
    const PlacedControl headings[] = {
        {"lblCluster", twipsRect(720, 960, 0, 0)},
        {"lblSpecial", twipsRect(720, 2400, 0, 0)},
        {"lblPresets", twipsRect(720, 3480, 0, 0)},
    };
    // The zero widths and heights in the table are placeholders: just the top left corners are
    // compared.
    for (const PlacedControl& placed : headings) {
        QWidget* label = child<QWidget>(placed.name);
        ASSERT_NE(label, nullptr) << placed.name;
        showPageOf(label);
        EXPECT_EQ(rectInTabs(label).topLeft(), placed.twipsRect.topLeft()) << placed.name;
    }

    // The help note keeps its corner and height and may grow up to OK.
    const QRect seeHelp = child<QWidget>("lblSeeHelp")->geometry();
    // The note is a child of the dialog, so its geometry is already in dialog coordinates. Its
    // width may exceed 3315 twips, as the larger font needs, but it must end to the left of cmdOk.
    EXPECT_EQ(seeHelp.topLeft(), twipsRect(120, 5280, 3315, 240).topLeft());
    EXPECT_EQ(seeHelp.height(), twips(240));
    EXPECT_GE(seeHelp.width(), twips(3315));
    EXPECT_LT(seeHelp.right(), child<QWidget>("cmdOk")->x());

    const PlacedControl belowTabs[] = {
        {"cmdOk", twipsRect(6120, 5280, 1335, 375)},
        {"cmdCancel", twipsRect(7560, 5280, 1335, 375)},
    };
    // Both buttons lie directly on the dialog, so geometry() needs no mapping and no page has to
    // be shown.
    for (const PlacedControl& placed : belowTabs)
        EXPECT_EQ(child<QWidget>(placed.name)->geometry(), placed.twipsRect) << placed.name;
}

TEST_F(SwitchesDialogTest, RgbLabelsStandJustLeftOfTheirBoxes)
{
    // The R1, G1 and B1 boxes are on the second page, which has to be laid out before its labels
    // can be measured.
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    for (auto [labelName, boxName] :
         {std::pair{"lblR1", "txtR1"}, std::pair{"lblG1", "txtG1"}, std::pair{"lblB1", "txtB1"}}) {
        const QRect label = rectInTabs(child<QWidget>(labelName));
        const QRect box = rectInTabs(child<QWidget>(boxName));
        // QRect::right() is the last pixel inside the rectangle. With a box starting at x = 100,
        // the label's last pixel may lie from 96 to 100: close to the box, overlapping it by one
        // pixel at most.
        EXPECT_LE(label.right(), box.left()) << labelName;
        EXPECT_GE(label.right(), box.left() - 4) << labelName;
        EXPECT_EQ(label.top(), box.top()) << labelName;
    }
}

TEST_F(SwitchesDialogTest, HeadingsHaveAnEtchedLineToTheirRight)
{
    tabs->setCurrentIndex(3);
    QApplication::processEvents();
    for (const QString& heading : {QStringLiteral("lblCluster"), QStringLiteral("lblSpecial")}) {
        auto* label = dialog->findChild<QLabel*>(heading);
        // The line is found through the heading's name with "Line" added, so renaming a heading
        // means renaming its line too.
        auto* line = dialog->findChild<QFrame*>(heading + QStringLiteral("Line"));
        ASSERT_NE(line, nullptr) << heading.toStdString();
        EXPECT_EQ(line->frameShape(), QFrame::HLine);
        EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
        const QRect labelRect = rectInTabs(label);
        const QRect lineRect = rectInTabs(line);
        EXPECT_GT(lineRect.left(), labelRect.right()) << heading.toStdString();
        EXPECT_GT(lineRect.width(), 100) << heading.toStdString();
        // The x value is the label's own left edge, so only the height is really tested: the
        // middle of the line has to fall between the label's top and bottom.
        EXPECT_TRUE(labelRect.contains(QPoint(labelRect.left(), lineRect.center().y()))) << heading.toStdString();
    }
    // A translated heading keeps its line beside it.
    auto* cluster = child<QLabel>("lblCluster");
    // A longer text makes the label wider. The pending events are handled before measuring, so
    // that a layout update which has been posted gets its turn.
    cluster->setText(QStringLiteral("Palettien yhdistely ryhmiin"));
    QApplication::processEvents();
    EXPECT_GT(rectInTabs(child<QFrame>("lblClusterLine")).left(), rectInTabs(cluster).right());
    EXPECT_GE(rectInTabs(cluster).width(), cluster->sizeHint().width());
}

TEST_F(SwitchesDialogTest, OptionButtonsFormOneGroupWithNoneSelected)
{
    auto* group = dialog->findChild<QButtonGroup*>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->exclusive());
    // An exclusive group may start with nothing checked; the exclusion begins with the first
    // choice.
    EXPECT_EQ(group->checkedButton(), nullptr);
    QStringList members;
    for (QAbstractButton* member : group->buttons())
        members << member->objectName();
    QStringList expected;
    for (const char* name : optionButtons)
        expected << QLatin1String(name);
    // Both lists are sorted because only the membership matters, not the order in which buttons
    // joined the group.
    members.sort();
    expected.sort();
    EXPECT_EQ(members, expected);
}

TEST_F(SwitchesDialogTest, UseMaskingEnablesExactlyTheSubOptionsByMouse)
{
    // Reach the page the way a user does: by its caption.
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);

    // Reads the eight controls anew on each call, in the order of maskingSubOptions. Comparing the
    // whole list with eight equal values makes one control left in the wrong state enough to fail.
    auto enabledStates = [&] {
        std::vector<bool> states;
        for (const char* name : maskingSubOptions)
            states.push_back(button(name)->isEnabled());
        return states;
    };
    clickBox("chkMasking");
    ASSERT_TRUE(button("chkMasking")->isChecked());
    EXPECT_EQ(enabledStates(), std::vector<bool>(8, true));

    // Options of the group exclude each other once enabled.
    clickBox("optPinkmask");
    clickBox("optBlack");
    EXPECT_FALSE(button("optPinkmask")->isChecked());
    EXPECT_TRUE(button("optBlack")->isChecked());

    clickBox("chkMasking");
    ASSERT_FALSE(button("chkMasking")->isChecked());
    EXPECT_EQ(enabledStates(), std::vector<bool>(8, false));
    for (const char* name : {"txtR1", "txtG1", "txtB1", "txtMask", "txtTrans"})
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;

    // A disabled option takes no click.
    clickBox("optGraymask");
    EXPECT_FALSE(button("optGraymask")->isChecked());
}

TEST_F(SwitchesDialogTest, OkWithoutTouchingAnythingGivesTheDefaultColourSpace)
{
    // The spy counts only what is emitted after it is made, so it has to exist before the click.
    // finished[0][0] is the first argument of the first emission, the result code.
    QSignalSpy finished(dialog, &QDialog::finished);
    clickPushButton("cmdOk");
    // chkYcc is the one box that opens checked, hence a single switch. The text begins with a
    // blank, as each switch brings its own separator in front.
    EXPECT_EQ(dialog->switches(), QStringLiteral(" -ycc"));
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), QDialog::Accepted);
}

TEST_F(SwitchesDialogTest, OkBuildsTheStringFromWhatWasTypedAndClicked)
{
    clickBox("chkColors");
    typeInto("txtColors", QStringLiteral("64"));
    clickBox("chkDither");
    typeInto("txtDither", QStringLiteral(" 5 0"));  // blanks stay as typed
    clickBox("chkMasking");
    clickBox("optColmask");
    typeInto("txtR1", QStringLiteral("255"));
    typeInto("txtB1", QStringLiteral("255"));
    clickBox("chkOutmask");
    clickBox("chkBest");
    clickPushButton("cmdOk");
    // -best is a preset, so it voids -colors, -dither and the -ycc that was on from the start,
    // while the masking switches stay. txtG1 was not touched and still holds 0, which gives 255 0
    // 255. The order is the one the switches are built in, not the one of the clicks.
    EXPECT_EQ(dialog->switches(), QStringLiteral(" -best -colmask 255 0 255 -outmask"));
}

TEST_F(SwitchesDialogTest, ClearingUseMaskingBeforeOkDropsTheMaskingSwitches)
{
    // Masking has to be on first, since a disabled option takes no click. Clearing it again closes
    // the gate on both choices made meanwhile; -sizebias lies outside that gate and is written.
    clickBox("chkMasking");
    clickBox("optTrans");
    clickBox("chkMask");
    clickBox("chkMasking");
    clickBox("chkSizebias");
    clickPushButton("cmdOk");
    EXPECT_EQ(dialog->switches(), QStringLiteral(" -sizebias -ycc"));
}

TEST_F(SwitchesDialogTest, PickedPaletteGoesInItsShortFormAndWholeAsAnArgument)
{
    // This dialog is given no path style, so the expected text follows the platform the test runs
    // on.
    const bool windows = nativePathStyle() == PathStyle::Windows;
    const QString picked =
        windows ? QStringLiteral("C:\\My Palettes\\game.bmp") : QStringLiteral("/srv/My Palettes/game.bmp");
    picker.willPick(picked);
    clickBox("chkPalette");
    clickPushButton("cmdBrowse");
    EXPECT_EQ(child<QLineEdit>("txtPalette")->text(), picked);
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].title, QStringLiteral("Palette picture"));
    EXPECT_TRUE(messages.messages.empty());

    clickPushButton("cmdOk");
    // The text carries the short form of the folder: "My Palettes" loses its blank, is cut to six
    // characters and gets ~1, giving MyPale~1. The file name has no blank and stays. The argument
    // list below keeps the picked path unshortened and marks it as a path.
    EXPECT_EQ(dialog->switches().text, windows ? QStringLiteral(" -ycc -palette C:\\MyPale~1\\game.bmp")
                                        : QStringLiteral(" -ycc -palette /srv/MyPale~1/game.bmp"));
    EXPECT_EQ(dialog->switches().arguments, (QList<ToolArgument>{{QStringLiteral("-ycc"), false},
                                                           {QStringLiteral("-palette"), false},
                                                           {picked, true}}));
}

// One outcome of the file picker and what it should leave behind in txtPalette and in the message
// list.
struct BrowseCase {
    // Identifies the case in failure output, through PrintTo.
    const char* name;
    DialogResult result;
    const char* typedBefore;
    const char* textAfter;
    bool errorShown;
};

// The test framework finds this by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }

// Adds a parameter to the dialog fixture, so each case starts from a newly opened dialog with no
// recorded requests or messages.
class BrowseOutcome : public SwitchesDialogTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseOutcome, ChangesOnlyWhatItShould)
{
    const BrowseCase& c = GetParam();
    typeInto("txtPalette", QLatin1String(c.typedBefore));
    // The answer has to be scripted before the browse button is clicked. OK is not pressed in this
    // test, so the picked path is plain text for the box and a drive letter does no harm on other
    // platforms.
    switch (c.result) {
    case DialogResult::Picked:
        picker.willPick(QStringLiteral("D:\\Pal\\new.bmp"));
        break;
    case DialogResult::Cancelled:
        picker.willCancel();
        break;
    case DialogResult::Failed:
        picker.willFail(QStringLiteral("Drive not ready <b>now</b>"));
        break;
    }
    clickPushButton("cmdBrowse");

    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(child<QLineEdit>("txtPalette")->text(), QLatin1String(c.textAfter));
    // Asserting the exact count protects the access to the first message below, and also catches a
    // message shown after a pick or a cancel.
    ASSERT_EQ(messages.messages.size(), c.errorShown ? 1u : 0u);
    if (c.errorShown) {
        EXPECT_EQ(messages.messages[0].level, MessageLevel::Error);
        EXPECT_EQ(messages.messages[0].title, productName());
        // The angle brackets have to arrive unchanged: the dialog passes the picker's description
        // on as it is, with nothing stripped or escaped.
        EXPECT_EQ(messages.messages[0].text, QStringLiteral("Drive not ready <b>now</b>"));
    }
    // Whatever the picker answers, browsing neither closes the dialog nor makes the switches; that
    // waits for OK.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->switches().isEmpty());
}

// Cancelling is tried with and without text in the box, because a cancelled pick must neither
// clear typed text nor fill an empty box.
const BrowseCase browseCases[] = {
    {"PickedReplacesTypedText", DialogResult::Picked, "typed by hand.bmp", "D:\\Pal\\new.bmp", false},
    {"CancelledKeepsTypedText", DialogResult::Cancelled, "typed by hand.bmp", "typed by hand.bmp", false},
    {"CancelledKeepsEmptyText", DialogResult::Cancelled, "", "", false},
    {"FailedShowsItsDescription", DialogResult::Failed, "kept.bmp", "kept.bmp", true},
};

INSTANTIATE_TEST_SUITE_P(Palette, BrowseOutcome, ::testing::ValuesIn(browseCases),
                         test::CaseName());

TEST_F(SwitchesDialogTest, CancelLeavesTheStringEmpty)
{
    QSignalSpy finished(dialog, &QDialog::finished);
    clickBox("chkFast");
    clickBox("chkRgb");
    clickPushButton("cmdCancel");
    // Even an untouched dialog gives " -ycc" at OK, so an empty result shows that Cancel built
    // nothing at all.
    EXPECT_TRUE(dialog->switches().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), QDialog::Rejected);
}

TEST_F(SwitchesDialogTest, TitleBarCloseLeavesTheStringEmpty)
{
    clickBox("chkFast");
    // Sending the event directly reaches the dialog's own handling of a close request without
    // going through QWidget::close, which is tried afterwards.
    QCloseEvent closeRequest;
    QApplication::sendEvent(dialog, &closeRequest);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->switches().isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    // QWidget::close, as the window system asks, closes it the same way.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // close() returns true only when the dialog accepted the close event.
    EXPECT_TRUE(dialog->close());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->switches().isEmpty());
}

// OK is the default button: Enter takes the switches from wherever the
// focus is; Escape is Cancel.
TEST_F(SwitchesDialogTest, EnterIsOkAndEscapeIsCancel)
{
    EXPECT_TRUE(child<QPushButton>("cmdOk")->isDefault());
    // One target of each kind: a text box, a check box and a push button, as each treats keys in
    // its own way.
    for (const char* target : {"txtColors", "chkSizebias", "cmdCancel"}) {
        SCOPED_TRACE(target);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            // Either key ends the dialog, so each combination of target and key needs a new one.
            auto* fresh = new SwitchesDialog(picker, messages, &parent);
            fresh->open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh));
            QSignalSpy finished(fresh, &QDialog::finished);
            auto* widget = fresh->findChild<QWidget*>(QLatin1String(target));
            widget->setFocus();
            QTest::keyClick(widget, key);
            ASSERT_EQ(finished.size(), 1);
            // Return on cmdCancel matches neither branch and is held only to ending the dialog
            // once: in Qt a focused auto-default push button takes Return for itself instead of
            // leaving it to the default button.
            if (key == Qt::Key_Return && QByteArray(target) != "cmdCancel") {
                EXPECT_EQ(finished.first().first().toInt(), QDialog::Accepted);
                EXPECT_EQ(fresh->switches(), QStringLiteral(" -ycc"));
            } else if (key == Qt::Key_Escape) {
                EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
                EXPECT_TRUE(fresh->switches().isEmpty());
            }
            delete fresh;
        }
    }
}

// A value box takes only what its caption promises: characters that do not
// belong in a number are not typed at all, and at OK a value out of its
// range gets a box naming the switch and the range, its page is shown and
// it has the focus; the dialog stays open and the switches stay unmade.
TEST_F(SwitchesDialogTest, ValuesAreCheckedWhereTheyAreTyped)
{
    struct Case {
        const char* check;  // what puts the value into the command
        const char* box;
        const char* typed;
        const char* kept;    // what the box holds after typing
        const char* message;  // empty: OK takes it
    };
    // Characters are filtered while typing, ranges are checked at OK: "9x9" becomes 99 at once,
    // but 300 stays in the box until OK refuses it. A minus is dropped for -dither, so -50 becomes
    // 50, and kept for -bump, where a lone "-" is then not a number. The two depth switches differ
    // in their lower limit: 3 passes for -predepth, while 4 fails for -depth.
    const Case cases[] = {
        {"chkColors", "txtColors", "9x9", "99", ""},
        {"chkColors", "txtColors", "64 -o -bmp", "64", ""},
        {"chkColors", "txtColors", "300", "300", "The value for -colors must be from 1 to 256."},
        {"chkColors", "txtColors", "0", "0", "The value for -colors must be from 1 to 256."},
        {"chkDither", "txtDither", "-50", "50", ""},
        {"chkDither", "txtDither", "101", "101", "The value for -dither must be from 0 to 100."},
        {"chkMask", "txtMask", "1.5", "1.5", "The value for -mask must be from 0.0 to 1.0."},
        {"chkMask", "txtMask", "0.25", "0.25", ""},
        {"chkDepth", "txtR2", "9", "9", "The value for -depth R must be from 5 to 8."},
        {"chkDepth", "txtB2", "4", "4", "The value for -depth B must be from 5 to 8."},
        {"chkPredepth", "txtR3", "3", "3", ""},
        {"chkPredepth", "txtG3", "1", "1", ""},
        {"chkPredepth", "txtB3", "0", "0", "The value for -predepth B must be from 1 to 8."},
        {"chkPredepth", "txtG3", "9", "9", "The value for -predepth G must be from 1 to 8."},
        {"chkBins", "txtBins", "", "", "The value for -bins must be a whole number of 1 or more."},
        {"chkBump", "txtBump", "-1.5", "-1.5", ""},
        {"chkBump", "txtBump", "-", "-", "The value for -bump must be a number."},
        {"chkWritepal", "txtWritepal", "", "", "-writepal needs the name of a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " '" << c.typed << "'");
        auto* fresh = new SwitchesDialog(picker, messages, &parent);
        fresh->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh));
        // QApplication::focusWidget() reports a widget only in the active window, so the focus
        // check at the end depends on this wait.
        fresh->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fresh));
        auto* pages = fresh->findChild<TabControl*>(QStringLiteral("SSTab1"));
        auto* box = fresh->findChild<QLineEdit*>(QLatin1String(c.box));
        auto* check = fresh->findChild<QAbstractButton*>(QLatin1String(c.check));
        // The value of -mask counts only while masking is on; without this the out-of-range 1.5
        // would not be part of the command.
        if (QByteArray(c.check) == "chkMask")
            fresh->findChild<QAbstractButton*>(QStringLiteral("chkMasking"))->setChecked(true);
        check->setChecked(true);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
        // Leaves the box's page, so that a refusal at OK has to bring it back. With four pages, a
        // box on page 3 sends the dialog to page 0, and a box on another page sends it to page 3.
        pages->setCurrentIndex(pages->count() - 1 == pages->indexOf(box->parentWidget()) ? 0 : pages->count() - 1);
        messages.messages.clear();
        QTest::mouseClick(fresh->findChild<QAbstractButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        if (QByteArray(c.message).isEmpty()) {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_FALSE(fresh->isVisible());
            // Two blanks in a row would mean that a switch was written with an empty value.
            EXPECT_FALSE(fresh->switches().text.contains(QStringLiteral("  ")));
        } else {
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].level, MessageLevel::Warning);
            // Only the beginning is compared, so the message may go on with more advice after this
            // sentence.
            EXPECT_TRUE(messages.messages[0].text.startsWith(QLatin1String(c.message)))
                << messages.messages[0].text.toStdString();
            EXPECT_TRUE(fresh->isVisible());
            EXPECT_TRUE(fresh->switches().isEmpty());
            EXPECT_EQ(pages->currentWidget(), box->parentWidget());
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
        delete fresh;
    }
}

// Ticking a switch whose value boxes have an opening value and pressing OK
// is taken as it stands: no box starts outside what its switch accepts.
// Boxes that open empty (a count, a file) wait for the user's value.
TEST_F(SwitchesDialogTest, ATickedSwitchIsTakenWithTheValuesItOpensWith)
{
    const SwitchChoices initial;
    for (const SwitchRow& row : switchRows()) {
        // A row whose first value names no box has nothing to type in the dialog, so there is no
        // opening value to try.
        if (!row.values.front().box)
            continue;
        // An entry may have no member, so that is tested before the member is read from `initial`.
        // One empty opening value is enough to skip the whole row.
        const bool startsEmpty = std::any_of(row.values.begin(), row.values.end(), [&](const SwitchValue& value) {
            return value.member && (initial.*value.member).isEmpty();
        });
        if (startsEmpty)
            continue;
        SCOPED_TRACE(row.box);
        auto* fresh = new SwitchesDialog(picker, messages, &parent);
        fresh->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh));
        auto* pages = fresh->findChild<TabControl*>(QStringLiteral("SSTab1"));
        // Does for this dialog what clickBox does for the fixture's: it shows the page, then
        // clicks on the box itself. The ASSERT leaves only the lambda, which is possible because
        // it returns nothing.
        const auto clickOn = [&](const char* name) {
            auto* box = fresh->findChild<QAbstractButton*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            for (int page = 0; page < pages->count(); ++page) {
                if (pages->widget(page)->isAncestorOf(box))
                    pages->setCurrentIndex(page);
            }
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        };
        // A masking option is disabled until chkMasking is ticked, so the gate has to be opened
        // before the row's own box is clicked.
        if (row.gate == SwitchGate::WhileMasking)
            clickOn("chkMasking");
        clickOn(row.box);
        messages.messages.clear();
        QTest::mouseClick(fresh->findChild<QAbstractButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        // The text after << is evaluated only when the check fails, and then the list has at least
        // one message, so front() is valid.
        EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
        EXPECT_FALSE(fresh->isVisible());
        EXPECT_TRUE(fresh->switches().text.contains(QLatin1String(row.text))) << fresh->switches().text.toStdString();
        delete fresh;
    }
}

// The depths open at 5, 6 and 5 bits; a box emptied gets its opening value
// back when its switch is ticked again, and a typed value stays.
TEST_F(SwitchesDialogTest, TickingADepthSwitchRefillsOnlyItsEmptiedBoxes)
{
    // Ticks, empties one box and changes another, then unticks and ticks again. Only the second
    // ticking may refill, and only txtR2, since txtG2 is not empty.
    clickBox("chkDepth");
    typeInto("txtR2", QString());
    typeInto("txtG2", QStringLiteral("7"));
    clickBox("chkDepth");
    EXPECT_TRUE(child<QLineEdit>("txtR2")->text().isEmpty()) << "unticking changes no box";
    clickBox("chkDepth");
    EXPECT_EQ(child<QLineEdit>("txtR2")->text(), QStringLiteral("5"));
    EXPECT_EQ(child<QLineEdit>("txtG2")->text(), QStringLiteral("7"));
    clickBox("chkPredepth");
    clickPushButton("cmdOk");
    EXPECT_TRUE(messages.messages.empty());
    // The three depths are written together without blanks: R refilled with 5, G typed as 7 and B
    // still at 5 give 575. -predepth was ticked with its boxes untouched and gives 565.
    EXPECT_EQ(dialog->switches(), QStringLiteral(" -ycc -depth 575 -predepth 565"));
}

// The palette picture the tool writes is one whole argument however many
// blanks it holds; on Windows a blank in its own name is refused at OK,
// since only its folder can take a short form.
TEST_F(SwitchesDialogTest, WritepalIsOneArgumentAndWindowsRefusesABlankInItsName)
{
    for (const PathStyle style : {PathStyle::Posix, PathStyle::Windows}) {
        SCOPED_TRACE(style == PathStyle::Windows ? "windows" : "posix");
        auto* fresh = new SwitchesDialog(picker, messages, &parent);
        // Overrides the platform's own path style, so both sets of rules are tried wherever the
        // test runs.
        fresh->setPathStyle(style);
        fresh->open();
        fresh->findChild<QAbstractButton*>(QStringLiteral("chkWritepal"))->setChecked(true);
        fresh->findChild<QLineEdit*>(QStringLiteral("txtWritepal"))->setText(QStringLiteral("my ramp.bmp"));
        messages.messages.clear();
        QTest::mouseClick(fresh->findChild<QAbstractButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        if (style == PathStyle::Windows) {
            // The refusal reuses the message for a missing name, and as after other refusals no
            // switches are made.
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_TRUE(messages.messages[0].text.startsWith(QStringLiteral("-writepal needs the name of a file.")));
            EXPECT_TRUE(fresh->switches().isEmpty());
        } else {
            EXPECT_TRUE(messages.messages.empty());
            // last() must not be called on an empty list. The file name is the last argument
            // because -writepal comes after the -ycc that is on from the start.
            ASSERT_FALSE(fresh->switches().arguments.isEmpty());
            EXPECT_EQ(fresh->switches().arguments.last().text, QStringLiteral("my ramp.bmp"));
            EXPECT_TRUE(fresh->switches().arguments.last().isPath);
            // This mark sets an output file apart from the palette the tool reads, for which the
            // next test expects false.
            EXPECT_TRUE(fresh->switches().arguments.last().writtenByTool);
        }
        delete fresh;
    }
}

// The palette file the tool reads exists, so on Windows it goes in by its
// real short name like the input (Go! refuses it when it has none): a blank
// in its name is no reason to refuse it at OK.
TEST_F(SwitchesDialogTest, PaletteFileWithABlankIsAcceptedOnWindowsToo)
{
    auto* fresh = new SwitchesDialog(picker, messages, &parent);
    fresh->setPathStyle(PathStyle::Windows);
    fresh->open();
    fresh->findChild<QAbstractButton*>(QStringLiteral("chkPalette"))->setChecked(true);
    // The blank is in the file's own name, which is what gets txtWritepal refused under the same
    // style. The test creates no such file, so OK has to accept the path by its text alone.
    fresh->findChild<QLineEdit*>(QStringLiteral("txtPalette"))->setText(QStringLiteral("C:\\Pals\\my pal.bmp"));
    messages.messages.clear();
    QTest::mouseClick(fresh->findChild<QAbstractButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    EXPECT_TRUE(messages.messages.empty()) << (messages.messages.empty() ? "" : messages.messages[0].text.toStdString());
    const SwitchString result = fresh->switches();
    ASSERT_FALSE(result.arguments.isEmpty());
    // The argument keeps the long path exactly as entered; no short name is put into it at this
    // stage.
    EXPECT_EQ(result.arguments.last().text, QStringLiteral("C:\\Pals\\my pal.bmp"));
    EXPECT_TRUE(result.arguments.last().isPath);
    EXPECT_FALSE(result.arguments.last().writtenByTool);
    delete fresh;
}

}  // namespace
}  // namespace tintwell

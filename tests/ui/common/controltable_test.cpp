// A window built from its control table, and a language handed over by
// entry number, on real widgets.

#include "ui/common/controltable.h"

#include "lang/loadlanguage.h"
#include "testsupport.h"
#include "ui/common/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tintwell::test {
namespace {

// Entry k reads prefix + k, so every caption tells which entry it came from.
LangText numberedTexts(const QString& prefix, int size = entryCount)
{
    LangText texts(size);
    for (int k = 1; k <= size; ++k)
        texts.setEntry(k, prefix + QString::number(k));
    return texts;
}

// A small window as the program's windows are: a frame holding a text box, a
// button with fixed text after its entry, a label sized to its text, a check
// box whose entry comes after the 70 every file holds, and a label that is
// never translated.
struct SmallWindow {
    QDialog window;
    WindowTexts texts;
    QGroupBox* frame = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* browse = nullptr;
    QLabel* fitted = nullptr;
    QCheckBox* extra = nullptr;
    QLabel* fixed = nullptr;
    std::vector<QRect> placedOnSurface;

    SmallWindow()
    {
        const ControlRow rows[] = {
            {frame, "frameThings", "", {120, 240, 4500, 2000}, "Things", {20}},
            {box, "txtThing", "frameThings", {120, 480, 3000, 285}},
            {browse, "cmdBrowseThing", "frameThings", {3240, 480, 885, 285}, "Browse...", {8, "", "..."}},
            {fitted, "lblFitted", "frameThings", {120, 960, 0, 0}, "Short", {23}},
            {extra, "chkExtra", "", {120, 2400, 3000, 255}, "built-in extra", {requiredEntries + 1}},
            {fixed, "lblFixed", "", {120, 2760, 3000, 255}, "never translated"},
        };
        buildControls(
            rows, &window,
            [this](QWidget* control, const QRect& rect) {
                placedOnSurface.push_back(rect);
                control->setGeometry(rect);
            },
            texts);
    }
};

TEST(ControlTable, BuildsEachRowWithItsNameParentPlaceAndCaption)
{
    SmallWindow w;
    ASSERT_NE(w.frame, nullptr);
    ASSERT_NE(w.box, nullptr);
    EXPECT_EQ(w.frame->objectName(), "frameThings");
    EXPECT_EQ(w.frame->title(), "Things");
    EXPECT_EQ(w.frame->parentWidget(), &w.window);
    EXPECT_EQ(w.box->parentWidget(), w.frame);
    EXPECT_EQ(w.browse->parentWidget(), w.frame);
    EXPECT_EQ(w.box->geometry(), twipsRect(120, 480, 3000, 285));
    EXPECT_EQ(w.browse->text(), "Browse...");
    EXPECT_TRUE(w.box->text().isEmpty());
    EXPECT_EQ(w.window.findChild<QCheckBox*>(QStringLiteral("chkExtra")), w.extra);
    // Only the rows without a parent go through the surface's placement.
    EXPECT_EQ(w.placedOnSurface,
              (std::vector<QRect>{twipsRect(120, 240, 4500, 2000), twipsRect(120, 2400, 3000, 255),
                                  twipsRect(120, 2760, 3000, 255)}));
    EXPECT_EQ(w.fitted->pos(), QPoint(twips(120), twips(960)));
    EXPECT_EQ(w.fitted->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.texts.entries(), (std::vector<int>{20, 8, 23, requiredEntries + 1}));
}

TEST(ControlTable, LanguageReplacesTheTranslatedCaptionsOnly)
{
    SmallWindow w;
    w.box->setText(QStringLiteral("typed"));
    w.extra->setChecked(true);
    w.texts.apply(numberedTexts(QStringLiteral("E")));
    EXPECT_EQ(w.frame->title(), "E20");
    EXPECT_EQ(w.browse->text(), "E8...");
    EXPECT_EQ(w.fixed->text(), "never translated");
    EXPECT_EQ(w.box->text(), "typed");
    EXPECT_TRUE(w.extra->isChecked());

    // Applying again replaces the fixed text instead of adding it.
    w.texts.apply(numberedTexts(QStringLiteral("F")));
    EXPECT_EQ(w.browse->text(), "F8...");
}

TEST(ControlTable, LabelSizedToItsTextFollowsTheLanguage)
{
    SmallWindow w;
    const int builtInWidth = w.fitted->width();
    LangText texts = numberedTexts(QStringLiteral("E"));
    texts.setEntry(23, QStringLiteral("A much longer caption than the built-in one"));
    w.texts.apply(texts);
    EXPECT_GT(w.fitted->width(), builtInWidth);
    EXPECT_EQ(w.fitted->width(), w.fitted->sizeHint().width());
    EXPECT_EQ(w.fitted->pos(), QPoint(twips(120), twips(960)));
}

TEST(ControlTable, MarkupInTextsIsShownLiterally)
{
    SmallWindow w;
    LangText texts = numberedTexts(QStringLiteral("E"));
    texts.setEntry(23, QStringLiteral("<b>x</b>"));
    texts.setEntry(20, QStringLiteral("<i>frame</i>"));
    w.fitted->setTextFormat(Qt::RichText);
    w.texts.apply(texts);
    EXPECT_EQ(w.fitted->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.fitted->text(), "<b>x</b>");
    EXPECT_EQ(w.frame->title(), "<i>frame</i>");
}

// An entry after the 70 that every file holds: a file of 70 records leaves
// the built-in caption; a file that has the record translates it; a later
// file of 70 records brings the built-in caption back.
TEST(ControlTable, EntryAfterSeventyShowsItsBuiltInTextWhenAFileLacksIt)
{
    TestEnvironment env;
    env.installShippedData();
    const int extraEntry = requiredEntries + 1;
    // English as it was before the entries after 70: its first 70 records.
    QFile english(env.path(QStringLiteral("English.txt")));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray seventy;
    for (int record = 0; record < requiredEntries; ++record)
        seventy += english.readLine();
    env.writeFile(QStringLiteral("Seventy.txt"), seventy);
    env.writeFile(QStringLiteral("Longer.txt"), seventy + "chkExtra,\"translated extra\"\r\n");

    SmallWindow w;
    LangText table(extraEntry);
    LanguageLoad load = loadLanguage(env.folder(), QStringLiteral("Seventy"), table);
    ASSERT_TRUE(load.apply) << load.errorText.toStdString();
    w.texts.apply(table);
    EXPECT_EQ(w.extra->text(), "built-in extra");
    EXPECT_EQ(w.browse->text(), "B&rowse...");  // English entry 8 with its fixed text

    load = loadLanguage(env.folder(), QStringLiteral("Longer"), table);
    ASSERT_TRUE(load.apply) << load.errorText.toStdString();
    w.texts.apply(table);
    EXPECT_EQ(w.extra->text(), "translated extra");

    load = loadLanguage(env.folder(), QStringLiteral("Seventy"), table);
    ASSERT_TRUE(load.apply) << load.errorText.toStdString();
    w.texts.apply(table);
    EXPECT_EQ(w.extra->text(), "built-in extra");
}

TEST(WindowTexts, OtherTextsAndMenusTakeTheirEntries)
{
    QDialog window;
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("&Item"));
    WindowTexts texts;
    texts.add([&window](const QString& text) { window.setWindowTitle(text); }, QStringLiteral("Title"), {10});
    texts.add(&menu, QStringLiteral("&Menu"), {1});
    texts.add(item, QStringLiteral("&Item"), {2, "< ", ""});
    texts.add(item, QStringLiteral("ignored"), {});  // no entry: never translated, not listed
    EXPECT_EQ(texts.entries(), (std::vector<int>{10, 1, 2}));

    texts.apply(numberedTexts(QStringLiteral("E")));
    EXPECT_EQ(window.windowTitle(), "E10");
    EXPECT_EQ(menu.title(), "E1");
    EXPECT_EQ(item->text(), "< E2");

    // A table without the entries (a shorter one) gives the built-in texts.
    texts.apply(LangText(0));
    EXPECT_EQ(window.windowTitle(), "Title");
    EXPECT_EQ(menu.title(), "&Menu");
    EXPECT_EQ(item->text(), "&Item");
}

// A title drops what only a menu item or a button needs: the Alt key mark and
// the "..." that says a window opens.
TEST(WindowTexts, TitlesDropAcceleratorsAndTheTrailingEllipsis)
{
    const std::pair<QString, QString> cases[] = {
        {"Set &path for Bright.exe...", "Set path for Bright.exe"},
        {"How to &use?...", "How to use?"},
        {"Ü&ber Tintwell\u2026", "Über Tintwell"},
        {"Save && quit", "Save & quit"},       // a doubled mark is a real "&"
        {"Wait... then go", "Wait... then go"},  // only a trailing one goes
        {"&Advanced ...", "Advanced"},
        {"Plain title", "Plain title"},
        {"&", ""},
    };
    for (const auto& [caption, title] : cases)
        EXPECT_EQ(titleFromCaption(caption), title) << caption.toStdString();

    QDialog window;
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("&About..."));
    WindowTexts texts;
    texts.addTitle([&window](const QString& text) { window.setWindowTitle(text); }, QStringLiteral("About"), {6});
    texts.add(item, QStringLiteral("&About..."), {6});
    LangText table;
    table.setEntry(6, QStringLiteral("&Tietoja Tintwellistä..."));
    texts.apply(table);
    EXPECT_EQ(window.windowTitle(), "Tietoja Tintwellistä");
    EXPECT_EQ(item->text(), "&Tietoja Tintwellistä...");
}

}  // namespace
}  // namespace tintwell::test

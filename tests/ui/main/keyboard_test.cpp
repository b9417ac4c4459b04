// The windows by keyboard and for assistive technology, in every shipped
// language: every button, option and captioned box has an access key, no
// two of them at once share one, and every control has an accessible name.

#include "mainwindowtest.h"

#include "lang/languagelist.h"
#include "lang/loadlanguage.h"
#include "ui/common/listingfiledialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/output/tooloutputwindow.h"
#include "ui/switches/switchesdialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <map>

namespace tintwell::test {

namespace {

// The letter after a single "&", lower case; empty for none.
QString accessKey(const QString& caption)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? QString() : key.toString().section(QLatin1Char('+'), -1).toLower();
}

QString captionOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->title();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return {};
}

bool hasLetter(const QString& caption)
{
    return std::any_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Buttons, options, check boxes, frames and the labels of boxes and lists under
// `surface`: the controls that take an access key.
std::vector<QWidget*> keyedControls(QWidget* surface)
{
    std::vector<QWidget*> controls;
    for (QWidget* widget : surface->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool labelOfABox = label && label->buddy() &&
                                 (qobject_cast<QLineEdit*>(label->buddy()) ||
                                  qobject_cast<QComboBox*>(label->buddy()) ||
                                  qobject_cast<QAbstractItemView*>(label->buddy()) ||
                                  qobject_cast<QPlainTextEdit*>(label->buddy()));
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QGroupBox*>(widget) || labelOfABox)
            controls.push_back(widget);
    }
    return controls;
}

// Each control that has a letter in its caption has an access key, and
// the keys of the controls reachable together (`controls` and `shared`)
// are all different.
void expectUniqueKeys(const std::vector<QWidget*>& controls, const std::map<QString, QString>& shared,
                      const std::string& where)
{
    std::map<QString, QString> owners = shared;
    for (QWidget* control : controls) {
        const QString caption = captionOf(control);
        if (!hasLetter(caption))
            continue;
        const QString key = accessKey(caption);
        EXPECT_FALSE(key.isEmpty()) << where << ": " << control->objectName().toStdString() << " \""
                                    << caption.toStdString() << "\" has no access key";
        if (key.isEmpty())
            continue;
        const auto [it, fresh] = owners.emplace(key, control->objectName() + QStringLiteral(" \"") + caption + '"');
        EXPECT_TRUE(fresh) << where << ": Alt+" << key.toStdString() << " is both " << it->second.toStdString()
                           << " and " << control->objectName().toStdString() << " \"" << caption.toStdString()
                           << '"';
    }
}

// Every control a user can reach, by kind.
bool isControl(QWidget* widget)
{
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget);
}

void expectAccessibleNames(QWidget* surface, const std::string& where)
{
    for (QWidget* widget : surface->findChildren<QWidget*>()) {
        if (!isControl(widget) || widget->objectName().isEmpty() || widget->objectName().startsWith(u"qt_"))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
        const QString name = accessible->text(QAccessible::Name);
        EXPECT_FALSE(name.trimmed().isEmpty()) << where << ": " << widget->objectName().toStdString() << " has no name";
        EXPECT_FALSE(name.contains(u'&')) << where << ": " << name.toStdString();
    }
}

QString accessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

}  // namespace

// Every shipped language, each page of each window: the page's controls
// and those outside the pages (the menu bar, Exit, OK and Cancel).
TEST_F(MainWindowTest, AccessKeysAreThereAndUniqueInEveryLanguage)
{
    start();
    const QStringList languages = listLanguages(env.folder());
    ASSERT_GE(languages.size(), 3);
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        LangText texts;
        ASSERT_TRUE(loadLanguage(env.folder(), language, texts).apply);
        window->applyLanguage(texts);

        std::map<QString, QString> outside;
        for (QAction* menu : window->menuBar()->actions())
            outside.emplace(accessKey(menu->text()), menu->text());
        const QString exitCaption = control<QAbstractButton>("cmdExit")->text();
        outside.emplace(accessKey(exitCaption), exitCaption);
        EXPECT_EQ(outside.size(), 3u) << "the menus and Exit share a key";
        auto* pages = control<TabControl>("SSTab1");
        for (int page = 0; page < pages->count(); ++page)
            expectUniqueKeys(keyedControls(pages->widget(page)), outside,
                             language.toStdString() + " main page " + std::to_string(page));

        SwitchesDialog switches(env.picker, env.messages);
        switches.applyLanguage(texts);
        std::map<QString, QString> buttons;
        for (const char* name : {"cmdOk", "cmdCancel"}) {
            const QString caption = switches.findChild<QAbstractButton*>(QLatin1String(name))->text();
            buttons.emplace(accessKey(caption), caption);
        }
        EXPECT_EQ(buttons.size(), 2u);
        auto* switchPages = switches.findChild<TabControl*>(QStringLiteral("SSTab1"));
        for (int page = 0; page < switchPages->count(); ++page)
            expectUniqueKeys(keyedControls(switchPages->widget(page)), buttons,
                             language.toStdString() + " switches page " + std::to_string(page));

        expectUniqueKeys(keyedControls(window->toolOutput()), {}, language.toStdString() + " tool output");

        // The file dialog, as an open and as a save dialog.
        ListingFileDialog files;
        files.applyLanguage(texts);
        files.setup(QStringLiteral("Open"), env.folder(), QString());
        expectUniqueKeys(keyedControls(&files), {}, language.toStdString() + " file dialog");
        files.setupSave(QStringLiteral("Save"), path(QStringLiteral("out/x.txt")),
                        [](const QString&) { return Answer::Yes; });
        expectUniqueKeys(keyedControls(&files), {}, language.toStdString() + " save dialog");
    }
}

TEST_F(MainWindowTest, EveryControlHasAnAccessibleNameFromItsCaptionOrLabel)
{
    start();
    for (const QString& language : listLanguages(env.folder())) {
        SCOPED_TRACE(language.toStdString());
        LangText texts;
        ASSERT_TRUE(loadLanguage(env.folder(), language, texts).apply);
        window->applyLanguage(texts);
        expectAccessibleNames(window.get(), "main window");
        SwitchesDialog switches(env.picker, env.messages);
        switches.applyLanguage(texts);
        expectAccessibleNames(&switches, "switches");
        expectAccessibleNames(window->toolOutput(), "tool output");

        // The names come from the box's own label or frame, in the language
        // shown; a label is the buddy of its box.
        const auto plain = [](const QString& caption) { return titleFromCaption(caption); };
        EXPECT_EQ(accessibleName(control<QLineEdit>("txtContains")), plain(text("lblStart")));
        EXPECT_EQ(accessibleName(control<QLineEdit>("txtName")), plain(text("lblNewName")));
        EXPECT_EQ(accessibleName(control<QLineEdit>("txtSource")), plain(control<QGroupBox>("frameSourceS")->title()));
        EXPECT_EQ(accessibleName(control<QWidget>("Dir1")), plain(control<QGroupBox>("frameDestination")->title()));
        EXPECT_EQ(control<QLabel>("lblStart")->buddy(), control<QWidget>("txtContains"));
        EXPECT_EQ(control<QLabel>("lblNewName")->buddy(), control<QWidget>("txtName"));
        auto* colours = switches.findChild<QLineEdit*>(QStringLiteral("txtColors"));
        EXPECT_EQ(accessibleName(colours),
                  plain(switches.findChild<QAbstractButton*>(QStringLiteral("chkColors"))->text()));
        auto* red = switches.findChild<QLineEdit*>(QStringLiteral("txtR1"));
        EXPECT_EQ(accessibleName(red),
                  plain(switches.findChild<QAbstractButton*>(QStringLiteral("optColmask"))->text()) +
                      QStringLiteral(": R"));
        EXPECT_EQ(switches.findChild<QLabel*>(QStringLiteral("lblR1"))->buddy(), red);
        auto* runs = window->toolOutput()->findChild<QWidget*>(QStringLiteral("lstRuns"));
        EXPECT_EQ(accessibleName(runs),
                  plain(window->toolOutput()->findChild<QLabel*>(QStringLiteral("lblRuns"))->text()));
    }
}

// An access key does what a user expects: the name box's label takes the
// focus to the name box, not to the folder list.
TEST_F(MainWindowTest, TheNameLabelsAccessKeyGoesToTheNameBox)
{
    start();
    activate();
    click("optFileM");
    click("optFileS");
    env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
    click("cmdSource");
    click("cmdNext");
    control<QWidget>("Dir1")->setFocus();
    QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(hasFocus("txtName"));
}

}  // namespace tintwell::test

namespace tintwell::test {

// The access key of a disabled control is no shortcut, and Alt with its
// letter then reached the box that had the focus as typed text (under
// Windows, which gives Alt+letter its letter): an access key never types
// into a box, whether its control is disabled (the multiple-file frame
// and its label in single-file mode) or there is none for the letter.
// AltGr, which Windows reports as Ctrl+Alt, still types its character.
TEST_F(MainWindowTest, AnAccessKeyNeverTypesIntoABox)
{
    start();
    activate();
    env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
    click("cmdSource");
    auto* source = control<QLineEdit>("txtSource");
    source->setFocus();
    ASSERT_TRUE(hasFocus("txtSource"));
    ASSERT_FALSE(control<QWidget>("frameSourceM")->isEnabled());
    const QString before = source->text();
    const struct {
        Qt::Key key;
        const char* why;
    } keys[] = {
        {Qt::Key_U, "the disabled frame's access key"},
        {Qt::Key_I, "the access key of the disabled frame's label"},
        {Qt::Key_Q, "a letter that is no access key"},
    };
    for (const auto& k : keys) {
        QTest::keyClick(source, k.key, Qt::AltModifier);
        EXPECT_EQ(source->text(), before) << k.why;
        EXPECT_TRUE(hasFocus("txtSource")) << k.why;
    }
    QTest::keyClick(source, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(source, Qt::Key_X);
    EXPECT_EQ(source->text(), before + QStringLiteral("@x"));

    // The Advanced dialog's boxes too: the palette file's takes any letter.
    click("cmdNext");
    click("cmdSwitches");
    auto* switches = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(switches, nullptr);
    auto* palette = switches->findChild<QLineEdit*>(QStringLiteral("txtPalette"));
    ASSERT_NE(palette, nullptr);
    clickButton(switches->findChild<QAbstractButton*>(QStringLiteral("chkPalette")));
    palette->setFocus();
    QTest::keyClick(palette, Qt::Key_Z, Qt::AltModifier);
    QTest::keyClick(palette, Qt::Key_Y);
    EXPECT_EQ(palette->text(), QStringLiteral("y"));
    switches->close();
}

// A frame's access key goes to the list a keyboard user came for: Alt+D
// (Destination) to the destination's folder list, and the multiple-file
// frame's to its folder list, not to the first option button or drive list
// inside them.
TEST_F(MainWindowTest, AFramesAccessKeyGoesToItsFolderList)
{
    start();
    activate();
    click("optFileM");
    control<QWidget>("txtContains")->setFocus();
    QTest::keyClick(window.get(), Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(hasFocus("Dir2"));
    click("cmdNext");
    ASSERT_EQ(page(), 1);
    control<QWidget>("cmdSwitches")->setFocus();
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(hasFocus("Dir1"));
    // Again after another control inside the frame had the focus, which the
    // frame would otherwise go back to.
    control<QWidget>("optType2")->setFocus();
    control<QWidget>("cmdSwitches")->setFocus();
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(hasFocus("Dir1"));
}

}  // namespace tintwell::test

/*
 * Drives HelpWindow against real files in a temporary program folder and compares what it shows,
 * notes and reports with what those files hold. A test fills a TestEnvironment first and builds
 * the window afterwards, because the texts are read while the window is constructed. The results
 * are then read from the child widgets, found by object name, and from the messages the
 * environment collects. Checks on visibility, geometry, focus or scrolling also need the window
 * shown and exposed, while checks on text alone work on a window that was not shown.
 */
#include "ui/help/helpwindow.h"
#include "ui/help/helpfiles.h"

#include "testsupport.h"
#include "ui/common/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace tintwell {
namespace {

const QString helpName = QStringLiteral("help.txt");
const QString toolName = QStringLiteral("Bright183Public.txt");

// What one of the two files is in the program folder.
struct FileState {
    // Folder makes a directory under the file's own name, so the name exists but cannot be opened
    // and read as a file. That is how the tests tell unreadable from missing.
    enum Kind { Missing, Content, Folder } kind;
    // Used for Content only; the other two kinds leave it empty.
    QByteArray bytes;
};
FileState missing() { return {FileState::Missing, {}}; }
FileState content(const QByteArray& bytes) { return {FileState::Content, bytes}; }
FileState folder() { return {FileState::Folder, {}}; }

// Missing takes neither branch and removes nothing, so the environment must be a new one for the
// name to be really absent.
void place(test::TestEnvironment& env, const QString& name, const FileState& state)
{
    if (state.kind == FileState::Content)
        env.writeFile(name, state.bytes);
    else if (state.kind == FileState::Folder)
        QDir(env.folder()).mkdir(name);
}

LangText languageWithNotFoundText()
{
    LangText texts;
    texts.setEntry(langentry::fileNotFound, QStringLiteral("File not found"));
    return texts;
}

// Gives null when no child has that object name, and most callers use the result unchecked.
// Renaming the widget therefore crashes these tests instead of failing them.
QPlainTextEdit* textBox(HelpWindow& window) { return window.findChild<QPlainTextEdit*>(QStringLiteral("txtHelp")); }

// The text box keeps one paragraph per line; compare with line ends as it
// shows them.
QString shown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QLabel* note(HelpWindow& window) { return window.findChild<QLabel*>(QStringLiteral("lblHelpNote")); }

// One row: the state of both files before the window opens, and the text, note and error box
// expected afterwards.
struct OpeningCase {
    const char* what;
    FileState help;
    FileState tool;
    QString text;
    bool noteShown;             // the tool's documentation was not found
    QString boxPart;            // a part of the error box's text; empty: no box
};

// The note and the box are independent signals. A missing tool text only shows the note, a
// help.txt that is missing or unreadable gives a box, and so does an unreadable tool text. With
// both failing to open, there is still one box: if help.txt is missing and the tool's name is a
// folder, it names the tool's file.
TEST(HelpWindow, JoinsBothFilesNotesAMissingToolTextAndReportsOtherFailures)
{
    const OpeningCase cases[] = {
        {"both present", content("Usage\r\nline two\r\n"), content("Tool docs\r\n"),
         QStringLiteral("Usage\r\nline two\r\nTool docs\r\n"), false, {}},
        {"help.txt without a final line break runs on", content("Usage ends here"), content(" and the tool starts"),
         QStringLiteral("Usage ends here and the tool starts"), false, {}},
        {"both empty", content(""), content(""), QString(), false, {}},
        {"only help.txt: a note, no box", content("Usage\r\n"), missing(), QStringLiteral("Usage\r\n"), true, {}},
        {"only the tool's text", missing(), content("Tool docs"), QStringLiteral("Tool docs"), false, helpName},
        {"both missing", missing(), missing(), QString(), true, helpName},
        {"help.txt unreadable", folder(), content("Tool docs"), QStringLiteral("Tool docs"), false, helpName},
        {"tool's text unreadable", content("Usage"), folder(), QStringLiteral("Usage"), false, toolName},
        {"help.txt unreadable, tool's text missing", folder(), missing(), QString(), true, helpName},
        {"help.txt missing, tool's text unreadable: the later failure is told", missing(), folder(), QString(),
         false, toolName},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new environment per row keeps files and recorded messages of earlier rows out of this
        // one.
        test::TestEnvironment env;
        place(env, helpName, c.help);
        place(env, toolName, c.tool);

        // The second folder is not created here, so the tool's text can only come from the program
        // folder.
        HelpWindow window(HelpFolders{env.folder(), env.folder() + QStringLiteral("/user")},
                          languageWithNotFoundText(), env.messages, QIcon());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        EXPECT_EQ(textBox(window)->toPlainText(), shown(c.text));
        // isVisible is true only while the window itself is shown, hence the wait for exposure
        // above.
        EXPECT_EQ(note(window)->isVisible(), c.noteShown);
        // An empty boxPart has to be handled apart, since every string contains the empty string
        // and the check below would pass for any box.
        if (c.boxPart.isEmpty()) {
            EXPECT_TRUE(env.messages.messages.empty());
            continue;
        }
        // Stops the test when the count is wrong, because front() on an empty list is undefined.
        ASSERT_EQ(env.messages.messages.size(), 1u);
        const auto& box = env.messages.messages.front();
        EXPECT_EQ(box.level, MessageLevel::Error);
        EXPECT_EQ(box.title, productName());
        EXPECT_TRUE(box.text.contains(c.boxPart)) << box.text.toStdString();
    }
}

// The note names the file and both folders it may go into, in the current
// language, as plain text above the notes; the text box takes the rest.
TEST(HelpWindow, NoteSaysWhereTheToolTextGoesInTheCurrentLanguage)
{
    test::TestEnvironment env;
    // The tool's text is left out on purpose, as its absence is what brings up the note.
    env.writeFile(helpName, "Usage");
    // Markup and a placeholder in a folder's name stay as they are.
    const QString user = env.folder() + QStringLiteral("/home/<b>%2</b>/tintwell");
    const HelpFolders folders{env.folder(), user};

    HelpWindow english(folders, LangText(), env.messages, QIcon());
    english.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&english));
    const QLabel* shownNote = note(english);
    ASSERT_TRUE(shownNote->isVisible());
    EXPECT_EQ(shownNote->textFormat(), Qt::PlainText);
    for (const QString& part : {toolName, QDir::toNativeSeparators(user), QDir::toNativeSeparators(env.folder())})
        EXPECT_TRUE(shownNote->text().contains(part)) << shownNote->text().toStdString();
    // The user folder's name holds a percent sign of its own, so it is taken out first. A percent
    // sign still left would be a placeholder that was not filled. The text is copied because
    // remove() changes the string it is called on.
    EXPECT_FALSE(QString(shownNote->text()).remove(QDir::toNativeSeparators(user)).contains(u'%'));
    // QRect::bottom() is the last row inside the rectangle, so the next row is one further: a note
    // at top 0 and 40 high has bottom 39, and the box must start at 40.
    EXPECT_EQ(textBox(english)->geometry().top(), shownNote->geometry().bottom() + 1);
    EXPECT_EQ(textBox(english)->geometry().bottom(), english.rect().bottom());
    // The text wraps, so the height needed depends on the width; a lower label would cut off its
    // last lines.
    EXPECT_GE(shownNote->height(), shownNote->heightForWidth(shownNote->width()));

    LangText german;
    german.setEntry(langentry::helpToolDocumentMissing, QStringLiteral("%1 fehlt: %2 oder %3."));
    HelpWindow translated(folders, german, env.messages, QIcon());
    // The arg() overload with several arguments fills all places in one pass, so the %2 inside the
    // user folder's name stays as it is. Chained calls would replace it with the next argument.
    EXPECT_EQ(note(translated)->text(), QStringLiteral("%1 fehlt: %2 oder %3.")
                                            .arg(toolName, QDir::toNativeSeparators(user),
                                                 QDir::toNativeSeparators(env.folder())));
    EXPECT_TRUE(env.messages.messages.empty());
}

// The tool's text is read from the user's own folder too, since a package
// user cannot write the program folder; a copy in the program folder comes
// first. The language's own notes replace help.txt where they exist.
TEST(HelpWindow, FindsTheToolTextInTheUsersFolderAndTheLanguagesOwnNotes)
{
    struct Case {
        const char* what;
        const char* language;
        // Paths are relative to the program folder, so the user's folder is simply a subfolder of
        // it here.
        std::vector<std::pair<QString, QByteArray>> files;
        QString text;
    };
    const QString user = QStringLiteral("user/tintwell/");
    // The first row also covers a language without notes of its own: German is set, no
    // help-German.txt exists, and help.txt is used.
    const Case cases[] = {
        {"tool text in the user's folder", "German", {{helpName, "Usage\n"}, {user + toolName, "Mine"}},
         QStringLiteral("Usage\nMine")},
        {"the program folder's copy first", "", {{helpName, "Usage\n"}, {toolName, "Shipped"}, {user + toolName, "Mine"}},
         QStringLiteral("Usage\nShipped")},
        {"the language's notes", "German",
         {{helpName, "Usage\n"}, {QStringLiteral("help-German.txt"), "Hinweise\n"}, {toolName, "Tool"}},
         QStringLiteral("Hinweise\nTool")},
        {"another language's notes are not taken", "Finnish",
         {{helpName, "Usage\n"}, {QStringLiteral("help-German.txt"), "Hinweise\n"}, {toolName, "Tool"}},
         QStringLiteral("Usage\nTool")},
        {"a language name with a folder reads no notes from it", "../German",
         {{helpName, "Usage\n"}, {QStringLiteral("help-German.txt"), "Hinweise\n"},
          {QStringLiteral("sub/help-../German.txt"), "x"}, {toolName, "Tool"}},
         QStringLiteral("Usage\nTool")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestEnvironment env;
        for (const auto& [name, bytes] : c.files)
            env.writeFile(name, bytes);
        HelpWindow window(HelpFolders{env.folder(), env.folder() + QStringLiteral("/user/tintwell"),
                                      QString::fromUtf8(c.language)},
                          LangText(), env.messages, QIcon());
        EXPECT_EQ(textBox(window)->toPlainText(), c.text);
        // This window is not shown, so isVisible would be false whatever the note's state.
        // isHidden is true only if the note itself was hidden.
        EXPECT_TRUE(note(window)->isHidden());
        EXPECT_TRUE(env.messages.messages.empty());
    }
}

TEST(HelpWindow, DecodesEachFileOnItsOwn)
{
    test::TestEnvironment env;
    // Our notes in UTF-8, the tool's text in the old single-byte code page.
    env.writeFile(helpName, "Caf\xC3\xA9 \xE2\x80\x93 ");
    env.writeFile(toolName, "\x93quoted\x94 na\xEFve \x80");
    HelpWindow window(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
    // The two files need separate decoding. Bytes C3 A9 are one letter in UTF-8 but two in the
    // code page, while 93 before a letter is not valid UTF-8, so no single decoding fits the
    // joined bytes.
    EXPECT_EQ(textBox(window)->toPlainText(), QStringLiteral(u"Café – “quoted” naïve €"));
}

// The block destroys the first window before help.txt is rewritten, so the second can only show
// the new text by reading the file again, not from something kept between windows.
TEST(HelpWindow, ReadsTheFilesAgainAtEveryOpening)
{
    test::TestEnvironment env;
    env.writeFile(helpName, "old notes");
    env.writeFile(toolName, "");
    {
        HelpWindow first(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
        EXPECT_EQ(textBox(first)->toPlainText(), QStringLiteral("old notes"));
    }
    env.writeFile(helpName, "new notes");
    HelpWindow second(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
    EXPECT_EQ(textBox(second)->toPlainText(), QStringLiteral("new notes"));
}

// Both files at or just over the window's caps: what is shown, and the note
// at a cut. The window is made on this thread, so a watchdog turns a hang
// into a failure.
TEST(HelpWindow, FilesAtTheirCapsAreShownWholeAndLongerOnesSaySo)
{
    // Lines of 100 characters with blanks: only the byte cap can bite.
    QByteArray wordLine = QByteArray("word ").repeated(19) + "word\r\n";
    // Builds exactly the asked number of bytes: as many whole lines as fit, then a filler of x. A
    // line is 19 * 5 + 4 + 2 = 101 bytes, so a size of 250 gives two lines (202 bytes) and 48
    // times x.
    const auto bytesOfLines = [&](qint64 size) {
        QByteArray bytes = wordLine.repeated(size / wordLine.size());
        bytes += QByteArray(size - bytes.size(), 'x');
        return bytes;
    };
    // Each line holds its own number, counted from 1, so the last line shown tells where the cut
    // was made.
    const auto numberedLines = [](qsizetype count) {
        QByteArray bytes;
        for (qsizetype line = 1; line <= count; ++line)
            bytes += QByteArray::number(line) + "\r\n";
        return bytes;
    };
    const QString helpNote = QStringLiteral("[help.txt goes on beyond this point");
    const QString toolNote = QStringLiteral("[Bright183Public.txt goes on beyond this point");
    // The rows stand in pairs around a limit: exactly at the cap nothing is cut, one byte or one
    // line more cuts that file alone. The last row stays within the byte cap but has far more line
    // ends than the line cap allows.
    const struct {
        const char* what;
        QByteArray help;
        QByteArray tool;
        bool helpCut;
        bool toolCut;
    } cases[] = {
        {"both at the byte cap", bytesOfLines(helpFileReadLimit), bytesOfLines(helpFileReadLimit), false, false},
        {"one byte over", bytesOfLines(helpFileReadLimit + 1), bytesOfLines(helpFileReadLimit), true, false},
        {"one line without blanks at the byte cap", QByteArray(helpFileReadLimit, 'x'),
         QByteArray(helpFileReadLimit + 1, 'x'), false, true},
        {"both at the line cap", numberedLines(maxShownHelpLines), numberedLines(maxShownHelpLines), false, false},
        {"one line over", numberedLines(maxShownHelpLines), numberedLines(maxShownHelpLines + 1), false, true},
        {"line ends only", QByteArray(helpFileReadLimit, '\n'), QByteArray(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestEnvironment env;
        env.writeFile(helpName, c.help);
        env.writeFile(toolName, c.tool);
        // Declared before the window, so it outlives it and covers building, showing, scrolling
        // and destroying it.
        const test::Watchdog watchdog(300, std::string("opening the help window: ") + c.what);
        HelpWindow window(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit* box = textBox(window);
        // Going to the end makes the box deal with the whole text and not just the first page,
        // which is where a slow layout would show.
        box->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();

        const QString text = box->toPlainText();
        EXPECT_EQ(text.contains(helpNote), c.helpCut);
        EXPECT_EQ(text.contains(toolNote), c.toolCut);
        // Never more lines than the caps allow: two files, their notes, and
        // the lines broken out of long ones.
        EXPECT_LE(box->document()->blockCount(), 2 * maxShownHelpLines + 3);
        // Every character up to a cut is there; breaking a long line only
        // adds line ends. (The box keeps a line end as one paragraph break.)
        const auto lettersOf = [](const QByteArray& bytes) {
            // Counts what should remain of a file: the bytes within the cap, less both line end
            // characters. The test data is ASCII, so one byte is one character; a full word line
            // of 101 bytes counts 99.
            const QByteArray read = bytes.left(helpFileReadLimit);
            return read.size() - read.count('\n') - read.count('\r');
        };
        // Only for uncut rows, since a note at a cut adds letters that are in neither file.
        if (!c.helpCut && !c.toolCut) {
            EXPECT_EQ(text.size() - text.count(u'\n'), lettersOf(c.help) + lettersOf(c.tool));
        }
        if (c.toolCut && c.tool.startsWith("1\r\n")) {
            EXPECT_TRUE(text.contains(QStringLiteral("\n%1\n[Bright183Public").arg(maxShownHelpLines)));
        }
    }
}

TEST(HelpWindow, TextsAreShownAsPlainTextAndCannotBeEdited)
{
    test::TestEnvironment env;
    env.writeFile(helpName, "<b>not bold</b> &amp;");
    env.writeFile(toolName, "");
    HelpWindow window(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPlainTextEdit* box = textBox(window);
    // Read as HTML, the tags would vanish and the entity would become a bare ampersand, so an
    // unchanged string proves plain text.
    EXPECT_EQ(box->toPlainText(), QStringLiteral("<b>not bold</b> &amp;"));

    // With focus and the cursor at the end, an editable box would take the typed letters and
    // Backspace would have something to delete.
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " typed");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("<b>not bold</b> &amp;"));
    // Nothing reaches the file either.
    QFile file(env.path(helpName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<b>not bold</b> &amp;"));
}

// Escape closes it, as the title-bar close does; the keys that read a text
// (arrows, Page Down, Ctrl+End) still move through it.
TEST(HelpWindow, EscapeClosesItAndTheKeysStillMoveThroughTheText)
{
    test::TestEnvironment env;
    QByteArray lines;
    // Enough lines to overflow the window; without that the scroll bar would stay at 0 and
    // Ctrl+End could not be seen to work.
    for (int line = 0; line < 400; ++line)
        lines += "line " + QByteArray::number(line) + "\r\n";
    env.writeFile(helpName, lines);
    env.writeFile(toolName, "tool");
    for (const bool byEscape : {true, false}) {
        HelpWindow window(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit* box = textBox(window);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        EXPECT_GT(box->verticalScrollBar()->value(), 0);
        // The key goes to the text box, which has the focus, so this also checks that the box does
        // not swallow Escape before the window can act on it.
        if (byEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            window.close();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(HelpWindow, WindowAndTextBoxAsLaidOut)
{
    test::TestEnvironment env;
    env.writeFile(helpName, "Usage");
    // Having the tool's text keeps the note hidden, so the box can start at the very top of the
    // window.
    env.writeFile(toolName, "Tool");
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    const QIcon icon(picture);

    HelpWindow window(HelpFolders{env.folder()}, LangText(), env.messages, icon);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.objectName(), QStringLiteral("frmHelp"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tintwell - How to use?"));
    // Copies of a QIcon share the cache key, so equality means the window carries the icon it was
    // given.
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
    // A window of fixed size has equal minimum and maximum sizes.
    EXPECT_NE(window.minimumSize(), window.maximumSize()) << "the window is sizable";
    // The expected size includes the title bar and borders, so it is compared with the frame and
    // not with size().
    EXPECT_EQ(window.frameGeometry().size(), twipsSize(7860, 6735));

    QPlainTextEdit* box = textBox(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pos(), QPoint(0, 0));
    EXPECT_EQ(box->size(), window.size());  // the whole inside of the window
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The text here is two words, so the bar is visible because of the policy and not because
    // there is anything to scroll.
    EXPECT_TRUE(box->verticalScrollBar()->isVisible());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(box->font().pointSize(), 12);
}

TEST(HelpWindow, TextBoxFollowsTheWindowSize)
{
    test::TestEnvironment env;
    env.writeFile(helpName, "Usage");
    env.writeFile(toolName, "Tool");
    HelpWindow window(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPlainTextEdit* box = textBox(window);

    // Larger, smaller and tiny: the box always fills the inside, with no
    // strip of window left at the bottom or the right.
    for (const QSize client : {QSize(900, 700), QSize(300, 200), QSize(11, 40), QSize(1, 1), QSize(700, 600)}) {
        window.resize(client);
        // Lets pending resize events run before the geometry is read.
        QTest::qWait(0);
        // Checks that the window really took the size. A minimum size on the window or its
        // contents would keep it larger at 1 by 1, and the comparison below would then test
        // another size than intended.
        ASSERT_EQ(window.size(), client);
        EXPECT_EQ(box->geometry(), window.rect()) << client.width() << "x" << client.height();
    }
}

}  // namespace
}  // namespace tintwell

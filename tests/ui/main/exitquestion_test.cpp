// Ending Tintwell while tools still run in consoles of their own (Windows):
// the question, and what each answer does.
#include "mainwindowtest.h"

#include <QPushButton>
#include <QSignalSpy>

namespace tintwell::test {
namespace {

class ExitQuestionTest : public MainWindowTest {
protected:
    // The window lets go of this launcher as it closes, so it goes first:
    // the base's members outlive this one's.
    ~ExitQuestionTest() override { window.reset(); }

    MainWindow& startWith(int running)
    {
        launcher.running = running;
        window.reset();
        services = std::make_unique<Services>(Services{env.folder(), recordingStore, launcher, env.messages, env.picker});
        window = std::make_unique<MainWindow>(*services);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    RecordingLauncher launcher;
};

TEST_F(ExitQuestionTest, EachAnswerEndsTheToolsLeavesThemOrKeepsTintwellOpen)
{
    const struct {
        Answer answer;
        bool toolsEnded;
        bool programEnds;
    } cases[] = {
        {Answer::Yes, true, true},
        {Answer::No, false, true},
        {Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        env.messages.questions.clear();
        env.messages.answers = {c.answer};
        startWith(2);
        QSignalSpy ended(window.get(), &MainWindow::programEnded);
        // The window's own close button, as a user closes it.
        window->close();
        ASSERT_EQ(env.messages.questions.size(), 1u);
        EXPECT_TRUE(env.messages.questions[0].text.contains(QStringLiteral(": 2.")))
            << env.messages.questions[0].text.toStdString();
        EXPECT_EQ(launcher.endCalls, c.toolsEnded ? 1 : 0);
        EXPECT_EQ(ended.size(), c.programEnds ? 1 : 0);
        EXPECT_EQ(window->isVisible(), !c.programEnds);
        launcher.endCalls = 0;
    }
}

TEST_F(ExitQuestionTest, WithoutToolsRunningExitAsksNothing)
{
    startWith(0);
    QSignalSpy ended(window.get(), &MainWindow::programEnded);
    click("cmdExit");
    EXPECT_TRUE(env.messages.questions.empty());
    EXPECT_EQ(ended.size(), 1);
}

// The question is in the chosen language, and asked again at a second Exit
// after Cancel.
TEST_F(ExitQuestionTest, TheQuestionIsInTheLanguageAndComesAgainAfterCancel)
{
    store(settingkeys::language, QStringLiteral("German"));
    startWith(1);
    env.messages.answers = {Answer::Cancel, Answer::No};
    click("cmdExit");
    ASSERT_EQ(env.messages.questions.size(), 1u);
    EXPECT_TRUE(env.messages.questions[0].text.startsWith(QStringLiteral("Noch laufende Werkzeuge in eigenen Fenstern: 1.")))
        << env.messages.questions[0].text.toStdString();
    ASSERT_TRUE(window->isVisible());
    QSignalSpy ended(window.get(), &MainWindow::programEnded);
    click("cmdExit");
    EXPECT_EQ(env.messages.questions.size(), 2u);
    EXPECT_EQ(ended.size(), 1);
}

}  // namespace
}  // namespace tintwell::test

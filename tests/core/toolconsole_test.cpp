// The Windows tool console: the helper's command line carries the tool's
// command text and the console's texts exactly; the console goes beside the
// main window; and (in the Windows build) it stays open after the tool,
// showing the exit code until a key is pressed, comes forward at a second
// Go! of its job, and its tool can be ended with all it started or left.
#include "core/processlauncher.h"
#include "core/toolconsole.h"
#include "core/tooljob.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <functional>
#include <iostream>

#include <windows.h>
#include <tlhelp32.h>
#endif

namespace tintwell {
namespace {

TEST(ToolConsole, TheRequestComesBackExactly)
{
    const struct {
        const char* program;
        QRect beside;
        const char* endLine;
        const char* note;
        const char* command;
    } cases[] = {
        {"C:\\Program Files\\Tintwell\\tintwell.exe", QRect(-1280, 40, 583, 420),
         "Das Werkzeug wurde mit dem Exitcode %1 beendet. Drücken Sie eine Taste.", "Läuft noch: 100% \"so\" - ja",
         "C:\\TOOLS\\bright.exe C:\\in\\a&b.bmp C:\\out\\c^d|e.pcx -o"},
        {"C:\\t\\tintwell.exe", QRect(), "", "", "  \"q q\"  a\\\"b  -colors 64  "},
        {"Z:\\home\\u\\My Pictures\\tintwell.exe", QRect(0, 0, 10, 10), "-", "%2D %1 ,", "x --tool-console y z"},
        {"C:\\t\\tintwell.exe", QRect(5, 6, 7, 8), "Työkalu päättyi paluukoodiin %1.", "-", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ToolConsoleRequest request{QStringLiteral("Local\\ev-1"), c.beside, QString::fromUtf8(c.endLine),
                                         QString::fromUtf8(c.note), QString::fromUtf8(c.command)};
        const QString line = toolConsoleCommandLine(QString::fromUtf8(c.program), request);
        const auto back = parseToolConsoleCommandLine(line);
        ASSERT_TRUE(back.has_value()) << line.toStdString();
        EXPECT_EQ(back->name, request.name);
        EXPECT_EQ(back->beside, request.beside);
        EXPECT_EQ(back->endLine, request.endLine);
        EXPECT_EQ(back->stillRunningNote, request.stillRunningNote);
        EXPECT_EQ(back->commandText, request.commandText);
    }
}

TEST(ToolConsole, OtherCommandLinesAreNoRequest)
{
    for (const char* line :
         {"\"C:\\t\\tintwell.exe\"", "\"C:\\t\\tintwell.exe\" ", "tintwell.exe --tool-consoles x - - - y",
          "\"C:\\t\\tintwell.exe\" --tool-console ", "\"C:\\t\\tintwell.exe\" --tool-console ev - - -",
          "\"C:\\t\\tintwell.exe\" --tool-console ev 1,2,3 - - c", "\"C:\\t\\tintwell.exe\" --tool-console ev 1,2,x,4 - - c",
          "\"C:\\t\\tintwell.exe\" x --tool-console e - - - c", "\"C:\\t\\tintwell.exe", "tintwell.exe"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseToolConsoleCommandLine(QString::fromLatin1(line)).has_value());
    }
}

// The console goes beside the main window, never over its bottom right
// (Go! and Exit), and stays inside the work area.
TEST(ToolConsole, TheConsoleGoesBesideTheWindowWhereTheScreenHasRoom)
{
    const QSize console(660, 400);
    const struct {
        const char* what;
        QRect beside;
        QRect work;
        QPoint expected;
    } cases[] = {
        {"room on the right", QRect(100, 100, 583, 420), QRect(0, 0, 1366, 738), QPoint(683, 100)},
        {"room on the left only", QRect(700, 50, 583, 420), QRect(0, 0, 1366, 738), QPoint(40, 50)},
        {"room on neither side", QRect(220, 170, 583, 420), QRect(0, 0, 1024, 738), QPoint(0, 170)},
        {"window low on the screen", QRect(100, 500, 583, 420), QRect(0, 0, 1366, 738), QPoint(683, 338)},
        {"window above the work area", QRect(100, -30, 583, 420), QRect(0, 20, 1366, 718), QPoint(683, 20)},
        {"a second screen left of the first", QRect(-1260, 10, 583, 420), QRect(-1280, 0, 1280, 1024),
         QPoint(-677, 10)},
        {"exactly room on the right", QRect(0, 0, 700, 420), QRect(0, 0, 1360, 738), QPoint(700, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint place = consolePlacement(c.beside, console, c.work);
        EXPECT_EQ(place, c.expected);
        const QRect placed(place, console);
        EXPECT_TRUE(c.work.contains(placed)) << placed.x() << "," << placed.y();
        // Go! sits at the window's bottom right.
        const QPoint go = c.beside.bottomRight() - QPoint(50, 40);
        EXPECT_FALSE(placed.contains(go));
    }
}

#ifdef Q_OS_WIN

// The helpers, children of this process running tintwell.exe.
std::vector<DWORD> helperProcesses()
{
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId() && _wcsicmp(entry.szExeFile, L"tintwell.exe") == 0)
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

// The processes running `name` below `root`, at any depth.
std::vector<DWORD> descendantsNamed(DWORD root, const wchar_t* name)
{
    struct Process {
        DWORD id;
        DWORD parent;
        bool named;
    };
    std::vector<Process> all;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        all.push_back({entry.th32ProcessID, entry.th32ParentProcessID, _wcsicmp(entry.szExeFile, name) == 0});
    CloseHandle(snapshot);
    std::vector<DWORD> below{root};
    std::vector<DWORD> found;
    for (std::size_t i = 0; i < below.size(); ++i) {
        for (const Process& process : all) {
            if (process.parent == below[i] && process.id != root &&
                std::find(below.begin(), below.end(), process.id) == below.end()) {
                below.push_back(process.id);
                if (process.named)
                    found.push_back(process.id);
            }
        }
    }
    return found;
}

// What the console shows.
QString consoleText(HANDLE output)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // An empty result holds no "exit code", so the caller's loop just tries again.
    if (!GetConsoleScreenBufferInfo(output, &info))
        return {};
    const DWORD cells = DWORD(info.dwSize.X) * DWORD(info.dwSize.Y);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    // Cells are read row after row from the top left with no line breaks, so a message that wraps
    // stays in one piece. An 80 by 300 buffer gives 24000 cells.
    ReadConsoleOutputCharacterW(output, text.data(), cells, {0, 0}, &read);
    // The unused cells are blanks; simplified() folds each run into one and trims the ends.
    return QString::fromWCharArray(text.data(), int(read)).simplified();
}

// The console of `helper` as seen by attaching to it: what it shows and its
// window. Returns once `until` holds or `timeoutMs` has passed.
struct ConsoleView {
    QString text;
    HWND window = nullptr;
};
ConsoleView viewConsole(DWORD helper, const std::function<bool(const ConsoleView&)>& until, int timeoutMs = 30000)
{
    ConsoleView view;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        FreeConsole();
        if (AttachConsole(helper)) {
            HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
            view = {consoleText(output), GetConsoleWindow()};
            CloseHandle(output);
            FreeConsole();
            if (until(view))
                break;
        }
        QThread::msleep(100);
    }
    return view;
}

void pressAKeyIn(DWORD helper)
{
    FreeConsole();
    ASSERT_TRUE(AttachConsole(helper));
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD key{};
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.bKeyDown = TRUE;
    key.Event.KeyEvent.wRepeatCount = 1;
    key.Event.KeyEvent.wVirtualKeyCode = 'X';
    key.Event.KeyEvent.uChar.UnicodeChar = L'x';
    DWORD written = 0;
    WriteConsoleInputW(input, &key, 1, &written);
    CloseHandle(input);
    FreeConsole();
}

// Gives the launcher the main window's place and a language's texts.
class LookingSink final : public ToolRunSink {
public:
    void adoptRun(ToolRun*) override {}
    ConsoleLook consoleLook() const override { return look; }
    ConsoleLook look;
};

ToolJob consoleJob(const QString& toolFolder, const QString& outputName)
{
    ToolJob job;
    job.style = PathStyle::Windows;
    job.toolSetting = toolFolder;
    job.inputFolder = QStringLiteral("C:\\in&out\\");
    job.inputName = QStringLiteral("tree^1.bmp");
    job.outputFolder = QStringLiteral("C:\\out");
    job.outputName = outputName;
    return job;
}

const QString helperProgram = QStringLiteral(TINTWELL_PROGRAM_DIR "/tintwell.exe");

// The tool runs in the helper's console with its command text unchanged;
// the console opens beside the main window, and after the tool has ended it
// stays, showing the language's end line with the exit code, until a key.
TEST(ToolConsole, TheConsoleOpensBesideTheWindowAndStaysWithTheEndLineUntilAKey)
{
    test::TestEnvironment env;
    const QString folder = env.installFixtureTool(QStringLiteral("tools"));
    LookingSink sink;
    sink.look.beside = QRect(20, 30, 300, 200);
    sink.look.endLine = QStringLiteral("Das Werkzeug wurde mit dem Exitcode %1 beendet. Taste drücken.");
    SystemProcessLauncher launcher(&sink, helperProgram);
    const ToolJob job = consoleJob(folder, QStringLiteral("a|b&c.pcx"));
    ASSERT_EQ(launcher.start(job).status, LaunchResult::Status::Started);
    ASSERT_TRUE(test::TestEnvironment::waitForToolArguments(folder, 60000).has_value());
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("cmdline")), job.commandText());
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("console")), QStringLiteral("shared"));

    const std::vector<DWORD> helpers = helperProcesses();
    ASSERT_EQ(helpers.size(), 1u) << "no helper holds the console";
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, helpers[0]);
    ASSERT_NE(process, nullptr);
    // The stand-in ends at once (its input is missing: exit code 1).
    const ConsoleView view =
        viewConsole(helpers[0], [](const ConsoleView& view) { return view.text.contains(QStringLiteral("Exitcode")); });
    EXPECT_TRUE(view.text.contains(QStringLiteral("Das Werkzeug wurde mit dem Exitcode 1 beendet. Taste drücken.")))
        << view.text.toStdString();
    EXPECT_EQ(WaitForSingleObject(process, 0), DWORD(WAIT_TIMEOUT)) << "the console closed with the tool";
    // An ended tool is not one that ending Tintwell would leave running.
    EXPECT_EQ(launcher.runningToolCount(), 0);

    RECT placed{};
    ASSERT_NE(view.window, nullptr) << "the console has no window";
    ASSERT_TRUE(GetWindowRect(view.window, &placed));
    std::cout << "console window at " << placed.left << "," << placed.top << " to " << placed.right << ","
              << placed.bottom << "\n";
    EXPECT_EQ(placed.left, 320);
    EXPECT_EQ(placed.top, 30);

    pressAKeyIn(helpers[0]);
    EXPECT_EQ(WaitForSingleObject(process, 20000), DWORD(WAIT_OBJECT_0)) << "a key did not close the console";
    CloseHandle(process);
}

// A tool that keeps running and has started a child of its own.
class RunningToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = env.path(QStringLiteral("parent"));
        QDir().mkpath(folder);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TINTWELL_WINDOWS_PARENT_TOOL), folder + QStringLiteral("/bright.exe")));
        folder = QDir::toNativeSeparators(folder);
    }
    // Starts the job and waits until its tool says it started its child;
    // returns the helper.
    DWORD startRunning(SystemProcessLauncher& launcher, const QString& outputName)
    {
        const std::vector<DWORD> before = helperProcesses();
        EXPECT_EQ(launcher.start(consoleJob(folder, outputName)).status, LaunchResult::Status::Started);
        DWORD helper = 0;
        for (DWORD id : helperProcesses()) {
            if (std::find(before.begin(), before.end(), id) == before.end())
                helper = id;
        }
        EXPECT_NE(helper, 0u);
        const ConsoleView view = viewConsole(
            helper, [](const ConsoleView& view) { return view.text.contains(QStringLiteral("started child")); });
        EXPECT_TRUE(view.text.contains(QStringLiteral("started child"))) << view.text.toStdString();
        return helper;
    }
    // Handles of the helper and the tool's processes below it (Wine's own
    // console process is there too), each ended when the test ends.
    std::vector<HANDLE> treeOf(DWORD helper)
    {
        std::vector<HANDLE> tree{OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, helper)};
        for (DWORD id : descendantsNamed(helper, L"bright.exe"))
            tree.push_back(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
        for (HANDLE process : tree)
            started.push_back(process);
        return tree;
    }
    void TearDown() override
    {
        for (HANDLE process : started) {
            if (process) {
                TerminateProcess(process, 9);
                CloseHandle(process);
            }
        }
    }
    static bool anyEnded(const std::vector<HANDLE>& tree)
    {
        for (HANDLE process : tree) {
            if (!process || WaitForSingleObject(process, 0) != WAIT_TIMEOUT)
                return true;
        }
        return false;
    }
    static bool allEnded(const std::vector<HANDLE>& tree, DWORD timeoutMs)
    {
        bool ended = true;
        for (HANDLE process : tree)
            ended = ended && process && WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
        return ended;
    }

    test::TestEnvironment env;
    QString folder;
    std::vector<HANDLE> started;
};

// A second Go! of a job whose tool still runs starts nothing: its console
// comes back to the front, from minimised, and says why. Another job starts.
TEST_F(RunningToolTest, ASecondGoOfTheRunningJobBringsItsConsoleForward)
{
    LookingSink sink;
    sink.look.stillRunning = QStringLiteral("Dieser Auftrag läuft noch.");
    SystemProcessLauncher launcher(&sink, helperProgram);
    const DWORD helper = startRunning(launcher, QStringLiteral("a.pcx"));
    treeOf(helper);
    const ConsoleView first = viewConsole(helper, [](const ConsoleView& view) { return view.window != nullptr; });
    ASSERT_NE(first.window, nullptr);
    RECT before{};
    ASSERT_TRUE(GetWindowRect(first.window, &before));
    ShowWindow(first.window, SW_MINIMIZE);
    QDeadlineTimer minimised(10000);
    while (!IsIconic(first.window) && !minimised.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(IsIconic(first.window));

    EXPECT_EQ(launcher.start(consoleJob(folder, QStringLiteral("a.pcx"))).status,
              LaunchResult::Status::AlreadyRunning);
    EXPECT_EQ(helperProcesses().size(), 1u) << "the job was started again";
    const ConsoleView again = viewConsole(helper, [](const ConsoleView& view) {
        return view.text.contains(QStringLiteral("Dieser Auftrag läuft noch.")) && !IsIconic(view.window) &&
               GetForegroundWindow() == view.window;
    });
    EXPECT_TRUE(again.text.contains(QStringLiteral("started child Dieser Auftrag läuft noch.")))
        << again.text.toStdString();
    EXPECT_FALSE(IsIconic(first.window)) << "the console stayed minimised";
    EXPECT_EQ(GetForegroundWindow(), first.window) << "the console did not come to the front";
    RECT after{};
    ASSERT_TRUE(GetWindowRect(first.window, &after));
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(launcher.runningToolCount(), 1);

    treeOf(startRunning(launcher, QStringLiteral("b.pcx")));
    EXPECT_EQ(launcher.runningToolCount(), 2);
}

// Yes to the exit question ends each tool with everything it started; No
// leaves them running after the launcher (Tintwell) has gone.
TEST_F(RunningToolTest, EndingTheToolsEndsWhatTheyStartedAndLeavingThemLeavesThemRunning)
{
    std::vector<HANDLE> ended;
    std::vector<HANDLE> left;
    {
        SystemProcessLauncher launcher(nullptr, helperProgram);
        ended = treeOf(startRunning(launcher, QStringLiteral("a.pcx")));
        ASSERT_EQ(ended.size(), 3u) << "the helper, the tool and its child";
        EXPECT_EQ(launcher.runningToolCount(), 1);
        launcher.endRunningTools();
        EXPECT_TRUE(allEnded(ended, 10000)) << "a process of the ended tool still runs";
        EXPECT_EQ(launcher.runningToolCount(), 0);

        left = treeOf(startRunning(launcher, QStringLiteral("b.pcx")));
        ASSERT_EQ(left.size(), 3u);
    }
    QThread::msleep(500);
    EXPECT_FALSE(anyEnded(left)) << "the tool ended with the launcher";
}

#endif

}  // namespace
}  // namespace tintwell

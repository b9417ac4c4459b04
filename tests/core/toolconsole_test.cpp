// The Windows tool console: the helper's command line carries the tool's
// command text exactly, and (in the Windows build) the console it holds
// stays open after the tool, showing the exit code until a key is pressed.
#include "core/processlauncher.h"
#include "core/toolconsole.h"
#include "core/tooljob.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <windows.h>
#include <tlhelp32.h>
#endif

namespace tintwell {
namespace {

TEST(ToolConsole, TheCommandTextComesBackExactly)
{
    // The characters &, ^ and | have a meaning to the command shell; the second text adds quotes,
    // a backslash and outer and doubled blanks. The third repeats the switch inside the command,
    // so parsing must stop at the first one. An empty command is still a request.
    const struct {
        const char* program;
        const char* command;
    } cases[] = {
        {"C:\\Program Files\\Tintwell\\tintwell.exe", "C:\\TOOLS\\bright.exe C:\\in\\a&b.bmp C:\\out\\c^d|e.pcx -o"},
        {"C:\\t\\tintwell.exe", "  \"q q\"  a\\\"b  -colors 64  "},
        {"Z:\\home\\u\\My Pictures\\tintwell.exe", "x --tool-console y z"},
        {"C:\\t\\tintwell.exe", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const QString line = toolConsoleCommandLine(QString::fromLatin1(c.program), QStringLiteral("Local\\ev-1"),
                                                    QString::fromLatin1(c.command));
        const auto request = parseToolConsoleCommandLine(line);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->eventName, QStringLiteral("Local\\ev-1"));
        EXPECT_EQ(request->commandText, QString::fromLatin1(c.command));
    }
}

TEST(ToolConsole, OtherCommandLinesAreNoRequest)
{
    // In turn: no switch, only a trailing blank, a longer switch name, no event name, a word
    // before the switch, an unclosed quote, and an unquoted program alone.
    for (const char* line : {"\"C:\\t\\tintwell.exe\"", "\"C:\\t\\tintwell.exe\" ", "tintwell.exe --tool-consoles x y",
                             "\"C:\\t\\tintwell.exe\" --tool-console ", "\"C:\\t\\tintwell.exe\" x --tool-console e c",
                             "\"C:\\t\\tintwell.exe", "tintwell.exe"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseToolConsoleCommandLine(QString::fromLatin1(line)).has_value());
    }
}

#ifdef Q_OS_WIN

// The helper, a child of this process running tintwell.exe; 0 while none.
DWORD helperProcess()
{
    DWORD found = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // The parent check leaves out a tintwell.exe that some other process started. With several
        // matches the last one listed wins.
        if (entry.th32ParentProcessID == GetCurrentProcessId() && _wcsicmp(entry.szExeFile, L"tintwell.exe") == 0)
            found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

// What the console of `process` shows, read by attaching to it.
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

// The tool runs in the helper's console with its command text unchanged;
// after it has ended the console stays, showing the exit code, until a key.
TEST(ToolConsole, TheConsoleStaysOpenWithTheExitCodeUntilAKey)
{
    test::TestEnvironment env;
    const QString folder = env.installFixtureTool(QStringLiteral("tools"));
    SystemProcessLauncher launcher(nullptr, QStringLiteral(TINTWELL_PROGRAM_DIR "/tintwell.exe"));
    ToolJob job;
    job.style = PathStyle::Windows;
    job.toolSetting = folder;
    // One folder ends in a separator and the other does not. No part holds a blank, so none needs
    // a short name.
    job.inputFolder = QStringLiteral("C:\\in&out\\");
    job.inputName = QStringLiteral("tree^1.bmp");
    job.outputFolder = QStringLiteral("C:\\out");
    job.outputName = QStringLiteral("a|b&c.pcx");
    ASSERT_EQ(launcher.start(job).status, LaunchResult::Status::Started);
    // The records compared below are read only after the tool has reported its arguments.
    ASSERT_TRUE(test::TestEnvironment::waitForToolArguments(folder, 60000).has_value());
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("cmdline")), job.commandText());
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("console")), QStringLiteral("shared"));

    const DWORD helper = helperProcess();
    ASSERT_NE(helper, 0u) << "no helper holds the console";
    // The open handle lets the waits below refer to this same process even after it has ended.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, helper);
    ASSERT_NE(process, nullptr);
    // The stand-in ends at once (its input is missing: exit code 1).
    FreeConsole();
    QString shown;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (AttachConsole(helper)) {
            HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
            shown = consoleText(output);
            CloseHandle(output);
            // Leaving the loop here skips FreeConsole, so the test stays attached and CONIN$ below
            // opens the helper's input.
            if (shown.contains(QStringLiteral("exit code")))
                break;
            FreeConsole();
        }
        QThread::msleep(100);
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("The tool ended with exit code 1. Press any key")))
        << shown.toStdString();
    // A zero timeout only polls: WAIT_TIMEOUT means the helper is still running.
    EXPECT_EQ(WaitForSingleObject(process, 0), DWORD(WAIT_TIMEOUT)) << "the console closed with the tool";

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
    // A console lasts while any process is attached, so the test lets go before it waits for the
    // helper to end.
    FreeConsole();
    EXPECT_EQ(WaitForSingleObject(process, 20000), DWORD(WAIT_OBJECT_0)) << "a key did not close the console";
    CloseHandle(process);
}

#endif

}  // namespace
}  // namespace tintwell

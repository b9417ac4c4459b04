/*
 * Builds, recognises and carries out a command line that makes the program act as a console host
 * for a tool. toolConsoleCommandLine() and parseToolConsoleCommandLine() are inverses built on the
 * same flag text, so a change to one must be matched in the other. runToolConsole() takes the
 * parsed request, starts the tool in a fresh console, signals the named event and keeps the window
 * until a key is pressed. Outside Windows it only returns 1.
 */
#include "core/toolconsole.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

namespace tintwell {

namespace {
const QString flag = QStringLiteral(" --tool-console ");
}

QString toolConsoleCommandLine(const QString& program, const QString& eventName, const QString& commandText)
{
    return QLatin1Char('"') + program + QLatin1Char('"') + flag + eventName + QLatin1Char(' ') + commandText;
}

std::optional<ToolConsoleRequest> parseToolConsoleCommandLine(const QString& commandLine)
{
    // The program as Windows quotes it, or up to the first blank.
    qsizetype programEnd = 0;
    if (commandLine.startsWith(QLatin1Char('"'))) {
        programEnd = commandLine.indexOf(QLatin1Char('"'), 1);
        if (programEnd < 0)
            return std::nullopt;
        ++programEnd;
    } else {
        programEnd = commandLine.indexOf(QLatin1Char(' '));
        if (programEnd < 0)
            return std::nullopt;
    }
    // The flag begins with the blank that follows the program, so programEnd must stand on that
    // blank: one past the closing quote, or at the first blank of an unquoted program.
    if (commandLine.mid(programEnd, flag.size()) != flag)
        return std::nullopt;
    const qsizetype nameStart = programEnd + flag.size();
    const qsizetype nameEnd = commandLine.indexOf(QLatin1Char(' '), nameStart);
    // nameEnd is -1 when no blank follows the name and equals nameStart when the name is empty;
    // both are refused. Everything after that one blank is the command text, with its own blanks
    // and quotes untouched.
    if (nameEnd <= nameStart)
        return std::nullopt;
    return ToolConsoleRequest{commandLine.mid(nameStart, nameEnd - nameStart), commandLine.mid(nameEnd + 1)};
}

#ifdef Q_OS_WIN

namespace {

void say(HANDLE console, const std::wstring& text)
{
    DWORD written = 0;
    WriteConsoleW(console, text.c_str(), DWORD(text.size()), &written, nullptr);
}

}  // namespace

int runToolConsole(const ToolConsoleRequest& request)
{
    // Started detached, so this console is a new one of its own.
    FreeConsole();
    AllocConsole();
    const std::wstring command = request.commandText.toStdWString();
    SetConsoleTitleW(command.c_str());
    // The tool's standard handles are the console's, whatever this process
    // was given.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherited, OPEN_EXISTING, 0, nullptr);
    // CreateProcessW may write into the command buffer, so it gets a copy.
    std::wstring buffer = command;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    // A failed start returns before the event is set, so the event means that the tool really
    // started.
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return int(GetLastError());
    CloseHandle(process.hThread);
    // The event is opened, not created: when nobody holds one of that name, the tool still runs
    // and is waited for.
    if (HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, request.eventName.toStdWString().c_str())) {
        SetEvent(started);
        CloseHandle(started);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);

    // The code is shown signed, so 0xC0000005 reads as -1073741819.
    say(output, L"\r\nThe tool ended with exit code " + std::to_wstring(long(exitCode)) +
                    L". Press any key to close this window.\r\n");
    // Keys pressed while the tool ran were its own.
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read))
            break;
        // Key releases, mouse and focus events also arrive here and must not close the window. A
        // failed read ends the loop, so it cannot spin.
        if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            break;
    }
    return 0;
}

#else

int runToolConsole(const ToolConsoleRequest&) { return 1; }

#endif

}  // namespace tintwell

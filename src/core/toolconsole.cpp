/*
 * Gives a command-line tool a console window of its own, hosted by a separate process that gets
 * its request as a command line. toolConsoleCommandLine writes that request and
 * parseToolConsoleCommandLine reads it back, so the two must agree on word order and encoding. On
 * Windows, runToolConsole makes the console, starts the tool, waits for it, prints its exit code
 * and holds the window until a key is pressed. Named events starting with the request's name link
 * it to the asking side: "-started" and "-ended" are set here, while a second thread waits for
 * "-raise".
 */
#include "core/toolconsole.h"

#include "core/langtext.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

namespace tintwell {

namespace {

// Both blanks matter: the first separates the flag from the program, the second ends it, so the
// first word starts right behind.
const QString flag = QStringLiteral(" --tool-console ");
const QString nothing = QStringLiteral("-");

// Percent-encoding leaves no blank in the result, so the text stays one word: "a -b" becomes
// "a%20%2Db".
QString encoded(const QString& text)
{
    if (text.isEmpty())
        return nothing;
    // "-" is encoded too, so a bare "-" can only mean "empty".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArray(), "-"));
}

QString decoded(const QString& token)
{
    return token == nothing ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(token.toLatin1()));
}

QString encodedRect(const QRect& rect)
{
    if (rect.isEmpty())
        return nothing;
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// An empty rectangle for "-", but nullopt for a malformed token. Sizes are not checked here;
// placeConsole ignores a rectangle without area.
std::optional<QRect> decodedRect(const QString& token)
{
    if (token == nothing)
        return QRect();
    const QStringList parts = token.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

}  // namespace

QString builtInConsoleEndLine() { return QString::fromUtf8(langentry::consoleEndLine.builtIn); }

QString builtInConsoleStillRunning() { return QString::fromUtf8(langentry::consoleStillRunning.builtIn); }

// The name goes in as it is, so it must be non-empty and hold no blank, or the words would shift
// when read back. The command text comes last because it is not encoded and may hold blanks and
// quotes.
QString toolConsoleCommandLine(const QString& program, const ToolConsoleRequest& request)
{
    return QLatin1Char('"') + program + QLatin1Char('"') + flag + request.name + QLatin1Char(' ') +
           encodedRect(request.beside) + QLatin1Char(' ') + encoded(request.endLine) + QLatin1Char(' ') +
           encoded(request.stillRunningNote) + QLatin1Char(' ') + request.commandText;
}

std::optional<ToolConsoleRequest> parseToolConsoleCommandLine(const QString& commandLine)
{
    // The program as Windows quotes it, or up to the first blank.
    qsizetype programEnd = 0;
    if (commandLine.startsWith(QLatin1Char('"'))) {
        programEnd = commandLine.indexOf(QLatin1Char('"'), 1);
        if (programEnd < 0)
            return std::nullopt;
        // Now at the blank behind the closing quote, which is the flag's first character; the
        // unquoted branch stops at that same blank.
        ++programEnd;
    } else {
        programEnd = commandLine.indexOf(QLatin1Char(' '));
        if (programEnd < 0)
            return std::nullopt;
    }
    if (commandLine.mid(programEnd, flag.size()) != flag)
        return std::nullopt;
    // Four words, each ended by one blank; the rest is the command text.
    QString words[4];
    qsizetype at = programEnd + flag.size();
    for (QString& word : words) {
        const qsizetype end = commandLine.indexOf(QLatin1Char(' '), at);
        // Catches both a missing blank (-1) and an empty word (end equal to at), so two blanks in
        // a row are refused.
        if (end <= at)
            return std::nullopt;
        word = commandLine.mid(at, end - at);
        at = end + 1;
    }
    const auto beside = decodedRect(words[1]);
    if (!beside)
        return std::nullopt;
    return ToolConsoleRequest{words[0], *beside, decoded(words[2]), decoded(words[3]), commandLine.mid(at)};
}

// Tries the right of `beside`, then its left, then the work area's left edge, where the two may
// overlap. QRect's right() is the last column inside: with `beside` ending at 599, a console 600
// wide covers 600 to 1199 and fits if the work area's right() is at least 1199.
QPoint consolePlacement(const QRect& beside, const QSize& console, const QRect& workArea)
{
    int x = 0;
    if (beside.right() + console.width() <= workArea.right())
        x = beside.right() + 1;
    else if (beside.left() - console.width() >= workArea.left())
        x = beside.left() - console.width();
    else
        x = workArea.left();
    int y = std::min(beside.top(), workArea.bottom() + 1 - console.height());
    // Done after the bottom limit, so a console taller than the work area keeps its top visible
    // and runs over at the bottom.
    y = std::max(y, workArea.top());
    return {x, y};
}

#ifdef Q_OS_WIN

namespace {

void say(HANDLE console, const std::wstring& text)
{
    DWORD written = 0;
    WriteConsoleW(console, text.c_str(), DWORD(text.size()), &written, nullptr);
}

// Opens an existing event only and gives null when there is none, which callers must check.
// SetEvent needs the modify right, waiting the synchronize right.
HANDLE openEvent(const ToolConsoleRequest& request, const wchar_t* suffix)
{
    return OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, (request.name.toStdWString() + suffix).c_str());
}

void placeConsole(const QRect& beside)
{
    const HWND window = GetConsoleWindow();
    RECT own{};
    if (beside.isEmpty() || !window || !GetWindowRect(window, &own))
        return;
    // A RECT's right and bottom lie one past the last pixel, a QRect's on it: hence + 1 here and -
    // 1 for the work area below.
    const RECT besideRect{beside.left(), beside.top(), beside.right() + 1, beside.bottom() + 1};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&besideRect, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& work = monitor.rcWork;
    const QPoint place = consolePlacement(beside, QSize(own.right - own.left, own.bottom - own.top),
                                          QRect(QPoint(work.left, work.top), QPoint(work.right - 1, work.bottom - 1)));
    SetWindowPos(window, nullptr, place.x(), place.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

struct Raising {
    HANDLE raise;
    HANDLE output;
    std::wstring note;
};

void moveTo(HWND window, const RECT& rect)
{
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Brings the console to the front each time Tintwell asks. Tintwell, in
// front when its Go! was pressed, lets this process take the foreground
// first (AllowSetForegroundWindow).
DWORD WINAPI raiseWhenAsked(void* context)
{
    const auto* raising = static_cast<const Raising*>(context);
    const HWND window = GetConsoleWindow();
    // Where the console was last seen on the screen, as the user left it:
    // under Wine a console minimised by the window manager comes back from
    // SW_RESTORE where its icon was, off the screen and lower, and its
    // placement's normal position is no better.
    RECT shown{};
    bool seen = window && !IsIconic(window) && GetWindowRect(window, &shown);
    for (;;) {
        // The timeout doubles as the clock for noting the window's position twice a second.
        // Nothing here resets the event, so the wait itself must; an event that stayed signalled
        // would print the note over and over.
        const DWORD woken = WaitForSingleObject(raising->raise, 500);
        if (woken == WAIT_TIMEOUT) {
            RECT now{};
            if (window && !IsIconic(window) && IsWindowVisible(window) && GetWindowRect(window, &now)) {
                shown = now;
                seen = true;
            }
            continue;
        }
        if (woken != WAIT_OBJECT_0)
            return 0;
        if (window) {
            // Only when minimised, as SW_RESTORE would also shrink a maximised window.
            if (IsIconic(window)) {
                ShowWindow(window, SW_RESTORE);
                if (seen) {
                    moveTo(window, shown);
                    // The window manager may finish the restore later.
                    Sleep(300);
                    moveTo(window, shown);
                }
            }
            SetForegroundWindow(window);
            BringWindowToTop(window);
        }
        say(raising->output, L"\r\n" + raising->note + L"\r\n");
    }
}

}  // namespace

// Returns the Windows error code if the tool could not be started, with no event set; otherwise 0,
// whatever the tool's own exit code.
int runToolConsole(const ToolConsoleRequest& request)
{
    // Started detached, so this console is a new one of its own.
    FreeConsole();
    AllocConsole();
    const std::wstring command = request.commandText.toStdWString();
    SetConsoleTitleW(command.c_str());
    placeConsole(request.beside);
    // The tool's standard handles are the console's, whatever this process
    // was given.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    // CONIN$ and CONOUT$ mean the console attached now, so they are opened only after
    // AllocConsole.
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
    // Handle inheritance must be on for the standard handles to reach the tool; with no creation
    // flags, it shares this console.
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return int(GetLastError());
    CloseHandle(process.hThread);
    if (HANDLE started = openEvent(request, L"-started")) {
        SetEvent(started);
        CloseHandle(started);
    }
    const QString note = request.stillRunningNote.isEmpty() ? builtInConsoleStillRunning() : request.stillRunningNote;
    // Static because the thread is never stopped and may still use it after this function returns.
    // It is filled once, so the function serves one request per process.
    static Raising raising{openEvent(request, L"-raise"), output, note.toStdWString()};
    if (raising.raise) {
        if (HANDLE thread = CreateThread(nullptr, 0, raiseWhenAsked, &raising, 0, nullptr))
            CloseHandle(thread);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    // Set before the wait for a key, so the tool's end is known while the window is still open.
    if (HANDLE ended = openEvent(request, L"-ended")) {
        SetEvent(ended);
        CloseHandle(ended);
    }

    const QString endLine = request.endLine.isEmpty() ? builtInConsoleEndLine() : request.endLine;
    // The cast shows the code as signed: 0xFFFFFFFF prints as -1.
    say(output, L"\r\n" + endLine.arg(qlonglong(LONG(exitCode))).toStdWString() + L"\r\n");
    // Keys pressed while the tool ran were its own.
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record{};
        DWORD read = 0;
        // Blocks until there is an event. Mouse events and key releases are passed over; a failed
        // read ends the wait instead of looping forever.
        if (!ReadConsoleInputW(input, &record, 1, &read))
            break;
        if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            break;
    }
    return 0;
}

#else

int runToolConsole(const ToolConsoleRequest&) { return 1; }

#endif

}  // namespace tintwell

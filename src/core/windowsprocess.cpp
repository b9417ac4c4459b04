#include "core/windowsprocess.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QWinEventNotifier>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tintwell {

namespace {

// What one pipe holds before the program writing into it waits.
constexpr DWORD pipeBufferBytes = 64 * 1024;

Failure lastFailure()
{
    const DWORD error = GetLastError();
    return Failure{int(error), windowsErrorText(error)};
}

// A pipe whose end here is overlapped and whose other end the program
// inherits. Named, since anonymous pipes cannot be overlapped; the name is
// this process's and never reused.
struct PipeEnds {
    HANDLE here = nullptr;
    HANDLE program = nullptr;
};

std::optional<PipeEnds> makePipe(bool programReads)
{
    static std::atomic<unsigned> pipes{0};
    const QString name = QStringLiteral("\\\\.\\pipe\\tintwell-%1-%2-%3")
                             .arg(GetCurrentProcessId())
                             .arg(++pipes)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const std::wstring wideName = name.toStdWString();
    const DWORD direction = programReads ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND;
    PipeEnds ends;
    ends.here = CreateNamedPipeW(wideName.c_str(), direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, pipeBufferBytes,
                                 pipeBufferBytes, 0, nullptr);
    if (ends.here == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // Only the program's end is inherited; some programs ask about or set
    // their pipe's state, hence the attribute rights.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const DWORD access = programReads ? GENERIC_READ | FILE_WRITE_ATTRIBUTES : GENERIC_WRITE | FILE_READ_ATTRIBUTES;
    ends.program = CreateFileW(wideName.c_str(), access, 0, &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ends.program == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(ends.here);
        SetLastError(error);
        return std::nullopt;
    }
    return ends;
}

// The environment block CreateProcessW takes: NAME=value strings, sorted
// by name without regard to case as Windows wants them, ending in an empty one.
std::wstring environmentBlock(const QProcessEnvironment& environment)
{
    QStringList names = environment.keys();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::wstring block;
    for (const QString& name : names) {
        block += (name + QLatin1Char('=') + environment.value(name)).toStdWString();
        block.push_back(L'\0');
    }
    if (block.empty())
        block.push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

}  // namespace

QString windowsErrorText(unsigned long error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, DWORD(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString description = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return description;
}

// One end of a pipe here with its one overlapped operation at a time. A
// reading end keeps what came until it is taken; a writing end keeps what
// is still to go.
struct WindowsProcess::Pipe {
    HANDLE handle = nullptr;
    OVERLAPPED overlapped{};
    QWinEventNotifier* notifier = nullptr;
    bool pending = false;
    bool open = false;
    // Reading.
    std::vector<char> buffer;
    QByteArray got;
    // Writing.
    std::deque<QByteArray> queue;
    QByteArray inFlight;
    bool closeWhenWritten = false;

    Pipe(HANDLE here, bool reads, QObject* owner, std::function<void()> onSignal)
        : handle(here), open(true)
    {
        overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (reads)
            buffer.resize(pipeBufferBytes);
        notifier = new QWinEventNotifier(overlapped.hEvent, owner);
        QObject::connect(notifier, &QWinEventNotifier::activated, owner, std::move(onSignal));
    }
    ~Pipe() { close(); }

    // Reads on until a read waits, the pipe has ended, or `mostBytes` are kept.
    void read(qsizetype mostBytes)
    {
        while (open && !pending) {
            if (got.size() >= mostBytes) {
                // The rest on the next turn of the event loop.
                SetEvent(overlapped.hEvent);
                return;
            }
            DWORD bytes = 0;
            if (ReadFile(handle, buffer.data(), DWORD(buffer.size()), &bytes, &overlapped)) {
                got.append(buffer.data(), qsizetype(bytes));
                continue;
            }
            const DWORD error = GetLastError();
            if (error == ERROR_IO_PENDING) {
                pending = true;
            } else if (error == ERROR_MORE_DATA) {
                got.append(buffer.data(), qsizetype(bytes));
            } else {
                // Every writer has closed it (ERROR_BROKEN_PIPE), or it failed.
                end();
            }
        }
    }
    // Takes a read that has completed, and reads on.
    void readCompleted(qsizetype mostBytes)
    {
        if (!open)
            return;
        if (pending) {
            DWORD bytes = 0;
            if (GetOverlappedResult(handle, &overlapped, &bytes, FALSE)) {
                got.append(buffer.data(), qsizetype(bytes));
            } else {
                const DWORD error = GetLastError();
                if (error == ERROR_IO_INCOMPLETE)
                    return;
                pending = false;
                if (error != ERROR_MORE_DATA) {
                    end();
                    return;
                }
                got.append(buffer.data(), qsizetype(bytes));
            }
            pending = false;
        } else {
            ResetEvent(overlapped.hEvent);
        }
        read(mostBytes);
    }

    void write()
    {
        while (open && !pending && !queue.empty()) {
            inFlight = queue.front();
            queue.pop_front();
            if (WriteFile(handle, inFlight.constData(), DWORD(inFlight.size()), nullptr, &overlapped))
                continue;
            if (GetLastError() == ERROR_IO_PENDING) {
                pending = true;
                return;
            }
            // The program has closed its input or gone.
            end();
            return;
        }
        if (open && !pending && closeWhenWritten)
            end();
    }
    void writeCompleted()
    {
        if (!open)
            return;
        if (!pending) {
            ResetEvent(overlapped.hEvent);
            return;
        }
        DWORD bytes = 0;
        if (!GetOverlappedResult(handle, &overlapped, &bytes, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE)
                return;
            pending = false;
            end();
            return;
        }
        pending = false;
        write();
    }

    // No more reading or writing; what was read stays to be taken.
    void end()
    {
        if (!open)
            return;
        open = false;
        if (pending) {
            CancelIoEx(handle, &overlapped);
            // The cancelled operation still owns the buffer until it is over.
            DWORD bytes = 0;
            GetOverlappedResult(handle, &overlapped, &bytes, TRUE);
            pending = false;
        }
        queue.clear();
        notifier->setEnabled(false);
        CloseHandle(handle);
        handle = nullptr;
    }
    void close()
    {
        end();
        delete notifier;
        notifier = nullptr;
        if (overlapped.hEvent)
            CloseHandle(overlapped.hEvent);
        overlapped.hEvent = nullptr;
    }
};

WindowsProcess::WindowsProcess(QObject* parent) : QObject(parent) {}

WindowsProcess::~WindowsProcess()
{
    closePipes();
    input_.reset();
    delete processNotifier_;
    if (process_)
        CloseHandle(process_);
}

std::optional<Failure> WindowsProcess::start(const QString& commandText)
{
    if (process_)
        return Failure{int(ERROR_ALREADY_EXISTS), windowsErrorText(ERROR_ALREADY_EXISTS)};
    job_ = std::make_shared<ProcessJob>(ProcessJob::WhenClosed::EndAll);
    if (!job_->isValid())
        return lastFailure();
    auto input = makePipe(true);
    if (!input)
        return lastFailure();
    auto output = makePipe(false);
    if (!output) {
        const Failure failure = lastFailure();
        CloseHandle(input->here);
        CloseHandle(input->program);
        return failure;
    }
    auto errors = makePipe(false);
    if (!errors) {
        const Failure failure = lastFailure();
        for (HANDLE handle : {input->here, input->program, output->here, output->program})
            CloseHandle(handle);
        return failure;
    }
    const auto closeProgramEnds = [&] {
        for (HANDLE handle : {input->program, output->program, errors->program})
            CloseHandle(handle);
    };

    // CreateProcessW may write into the command buffer, so it gets a copy.
    std::wstring command = commandText.toStdWString();
    std::wstring block;
    DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
    if (!environment_.isEmpty()) {
        block = environmentBlock(environment_);
        flags |= CREATE_UNICODE_ENVIRONMENT;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input->program;
    startup.hStdOutput = output->program;
    startup.hStdError = errors->program;
    PROCESS_INFORMATION process{};
    // Suspended until it is in the job, so that whatever it starts is too.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, flags, block.empty() ? nullptr : block.data(),
                        nullptr, &startup, &process)) {
        const Failure failure = lastFailure();
        closeProgramEnds();
        for (HANDLE handle : {input->here, output->here, errors->here})
            CloseHandle(handle);
        return failure;
    }
    // The program holds its ends now; with ours closed, a pipe ends when
    // the program and what it started have closed theirs.
    closeProgramEnds();
    if (!job_->add(process.hProcess)) {
        // A run that Stop or Tintwell's end could not end whole is not started.
        const Failure failure = lastFailure();
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        for (HANDLE handle : {input->here, output->here, errors->here})
            CloseHandle(handle);
        return failure;
    }
    process_ = process.hProcess;
    processId_ = long(process.dwProcessId);

    constexpr qsizetype pieceBytes = 1024 * 1024;
    output_ = std::make_unique<Pipe>(output->here, true, this, [this] {
        output_->readCompleted(pieceBytes);
        emit readyRead(Channel::Output);
    });
    errors_ = std::make_unique<Pipe>(errors->here, true, this, [this] {
        errors_->readCompleted(pieceBytes);
        emit readyRead(Channel::Errors);
    });
    input_ = std::make_unique<Pipe>(input->here, false, this, [this] { input_->writeCompleted(); });
    output_->read(pieceBytes);
    errors_->read(pieceBytes);

    auto* notifier = new QWinEventNotifier(process_, this);
    processNotifier_ = notifier;
    connect(notifier, &QWinEventNotifier::activated, this, [this, notifier] {
        notifier->setEnabled(false);
        onProcessEnded();
    });
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    return std::nullopt;
}

void WindowsProcess::onProcessEnded()
{
    if (exitCode_)
        return;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    exitCode_ = int(LONG(code));
    input_.reset();
    emit exited(*exitCode_);
}

bool WindowsProcess::hasExited() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

bool WindowsProcess::waitForExit(int ms) const
{
    return process_ && WaitForSingleObject(process_, DWORD(std::max(ms, 0))) == WAIT_OBJECT_0;
}

QByteArray WindowsProcess::take(Channel channel, qsizetype mostBytes)
{
    Pipe* pipe = (channel == Channel::Output ? output_ : errors_).get();
    if (!pipe)
        return {};
    pipe->readCompleted(mostBytes);
    QByteArray bytes;
    bytes.swap(pipe->got);
    return bytes;
}

bool WindowsProcess::write(const QByteArray& bytes)
{
    if (!input_ || !input_->open || input_->closeWhenWritten)
        return false;
    input_->queue.push_back(bytes);
    input_->write();
    return true;
}

void WindowsProcess::closeInput()
{
    if (!input_)
        return;
    input_->closeWhenWritten = true;
    input_->write();
}

void WindowsProcess::drain(int ms)
{
    const ULONGLONG until = GetTickCount64() + ULONGLONG(std::max(ms, 0));
    for (Pipe* pipe : {output_.get(), errors_.get()}) {
        while (pipe && pipe->open) {
            pipe->readCompleted(std::numeric_limits<qsizetype>::max());
            const ULONGLONG now = GetTickCount64();
            if (!pipe->open || now >= until)
                break;
            // The end of the pipe, or more of it, is on its way.
            WaitForSingleObject(pipe->overlapped.hEvent, DWORD(until - now));
        }
    }
}

void WindowsProcess::closePipes()
{
    output_.reset();
    errors_.reset();
}

}  // namespace tintwell

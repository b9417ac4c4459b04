#include "core/readonlyfile.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <climits>

namespace tintwell {

ReadOnlyFile::~ReadOnlyFile() { close(); }

#ifdef _WIN32

ReadOnlyFile::Opened ReadOnlyFile::open(const NativePath& path)
{
    close();
    // CreateFileW does not wait for the other end of a pipe or for a device
    // to have data; FILE_FLAG_BACKUP_SEMANTICS lets a folder open too, so it
    // can be told apart from a file that cannot be opened.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error_ = static_cast<int>(GetLastError());
        if (error_ == ERROR_FILE_NOT_FOUND || error_ == ERROR_PATH_NOT_FOUND || error_ == ERROR_INVALID_NAME ||
            error_ == ERROR_BAD_NETPATH)
            return Opened::NotFound;
        return Opened::Failed;
    }
    handle_ = handle;
    // A console, a printer port or a pipe is not FILE_TYPE_DISK.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        close();
        return Opened::NotRegular;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
        error_ = static_cast<int>(GetLastError());
        close();
        return Opened::Failed;
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        close();
        return Opened::Folder;
    }
    return Opened::Regular;
}

long long ReadOnlyFile::read(char* buffer, long long size)
{
    if (!handle_)
        return -1;
    DWORD wanted = size > LONG_MAX ? LONG_MAX : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(handle_), buffer, wanted, &got, nullptr)) {
        error_ = static_cast<int>(GetLastError());
        return -1;
    }
    return got;
}

void ReadOnlyFile::close()
{
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

#else

ReadOnlyFile::Opened ReadOnlyFile::open(const NativePath& path)
{
    close();
    // A name with a NUL byte in it would open a shorter name.
    if (path.find('\0') != NativePath::npos) {
        error_ = ENOENT;
        return Opened::NotFound;
    }
    // O_NONBLOCK: opening a pipe without a writer returns at once instead of
    // waiting for one; O_NOCTTY: a terminal never becomes ours.
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        error_ = errno;
        return (error_ == ENOENT || error_ == ENOTDIR) ? Opened::NotFound : Opened::Failed;
    }
    descriptor_ = descriptor;

    // What was opened, not what the name held a moment before, decides.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        error_ = errno;
        close();
        return Opened::Failed;
    }
    if (S_ISDIR(status.st_mode)) {
        close();
        return Opened::Folder;
    }
    if (!S_ISREG(status.st_mode)) {
        close();
        return Opened::NotRegular;
    }
    // A regular file reads the same either way; the flag goes so that a
    // read on a file system that honours it (some network ones) waits for
    // its data instead of failing with EAGAIN.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error_ = errno;
        close();
        return Opened::Failed;
    }
    return Opened::Regular;
}

long long ReadOnlyFile::read(char* buffer, long long size)
{
    if (descriptor_ < 0)
        return -1;
    const size_t wanted = size > SSIZE_MAX ? SSIZE_MAX : static_cast<size_t>(size);
    ssize_t got;
    do
        got = ::read(descriptor_, buffer, wanted);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        error_ = errno;
    return got;
}

void ReadOnlyFile::close()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

#endif

}  // namespace tintwell

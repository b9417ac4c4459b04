#pragma once

#include <string>

namespace tintwell {

// A file opened for reading so that the open itself never waits: a pipe or a
// device put under a file's name (even between a check and the open) is
// opened without blocking, recognised on the open handle, and refused before
// a single byte is read. Only the platform's own calls, so that it can be
// checked on its own on every platform.
class ReadOnlyFile {
public:
#ifdef _WIN32
    using NativePath = std::wstring;
#else
    using NativePath = std::string;
#endif
    enum class Opened { Regular, NotFound, Folder, NotRegular, Failed };

    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Regular when the file is open for reading; otherwise it is closed again
    // and error() says why for Failed.
    Opened open(const NativePath& path);
    // Up to `size` bytes; 0 at the end of the file, -1 on a failure.
    long long read(char* buffer, long long size);
    // The system's error number (errno, or GetLastError on Windows) of the
    // latest failed call.
    int error() const { return error_; }

private:
    void close();

#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
    int error_ = 0;
};

}  // namespace tintwell

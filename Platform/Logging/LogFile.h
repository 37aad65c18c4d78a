#pragma once

#include "Foundation/Result.h"

#include <filesystem>
#include <string>

namespace vestril::platform {

// Where a file destination appends. The base folder is taken as it is; every name below it is
// opened, or created, without following a symbolic link, so whoever may write in a folder on the
// way cannot send the lines to another file.
struct LogFileLocation {
    std::filesystem::path baseFolder;
    // A file name, or folders and a file name; relative, without "." or "..".
    std::filesystem::path relativePath;
    // For a file in a folder others write to: an existing file is used only when it belongs to the
    // process's user and has no other name (hard link).
    bool requireOwnFile = false;

    std::filesystem::path path() const { return baseFolder / relativePath; }

    friend bool operator==(const LogFileLocation&, const LogFileLocation&) = default;
};

struct LogFileOpeningError {
    std::string reason;
    // True when the file was found unfit (a link, not a regular file, someone else's): trying
    // again will not help. False for failures that may pass (no such folder yet, disk full).
    bool refused = false;
};

// A descriptor open for appending, closed with the object.
class LogFileDescriptor {
public:
    explicit LogFileDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~LogFileDescriptor();
    LogFileDescriptor(LogFileDescriptor&& other) noexcept : m_descriptor(other.release()) {}
    LogFileDescriptor& operator=(LogFileDescriptor&& other) noexcept;
    LogFileDescriptor(const LogFileDescriptor&) = delete;
    LogFileDescriptor& operator=(const LogFileDescriptor&) = delete;

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    int release();

private:
    int m_descriptor;
};

// Opens the file for appending, creating the missing folders (mode 0755 less the umask) and the
// file (mode 0600) on the way. Never blocks on a named pipe.
Result<LogFileDescriptor, LogFileOpeningError> openLogFile(const LogFileLocation& location);

} // namespace vestril::platform

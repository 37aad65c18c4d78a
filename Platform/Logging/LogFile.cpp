/*
 * Opens a log file one path component at a time, each relative to the descriptor of the folder
 * before it. openLogFile() checks the names first, then walks or creates the folders, and last
 * opens the file and examines it through its descriptor. LogFileDescriptor closes what is open on
 * each early return. Errors come in two kinds: after failed() LogFileSink tries again with the
 * next line, after refused() it stops until its location changes.
 */
#include "Platform/Logging/LogFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vestril::platform {

namespace {

LogFileOpeningError failed(const std::string& what, int error) {
    return {what + ": " + std::strerror(error), false};
}

LogFileOpeningError refused(const std::string& what) {
    return {what, true};
}

bool isLinkRefusal(int error) {
    // Linux answers ELOOP for a final link with O_NOFOLLOW; a link where a folder is expected may
    // also give ENOTDIR.
    return error == ELOOP || error == ENOTDIR;
}

} // namespace

LogFileDescriptor::~LogFileDescriptor() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

LogFileDescriptor& LogFileDescriptor::operator=(LogFileDescriptor&& other) noexcept {
    if (this != &other) {
        // The previous descriptor moves into old, which closes it at the end of this block, after
        // the new one has been taken over.
        LogFileDescriptor old(release());
        m_descriptor = other.release();
    }
    return *this;
}

int LogFileDescriptor::release() {
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

Result<LogFileDescriptor, LogFileOpeningError> openLogFile(const LogFileLocation& location) {
    std::vector<std::string> names;
    for (const auto& component : location.relativePath) {
        const std::string name = component.string();
        // This also catches the leading "/" of an absolute path and the empty last component of
        // "logs/".
        if (name.empty() || name == "." || name == ".." || name == "/") {
            return failure(refused("the log file path \"" + location.relativePath.string() +
                                   "\" must be relative, without \".\" or \"..\""));
        }
        names.push_back(name);
    }
    if (names.empty()) {
        return failure(refused("no log file name"));
    }

    // The base folder must already exist: it is not created here, and its absence counts as a
    // failure that may pass.
    LogFileDescriptor folder(::open(location.baseFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) {
        return failure(failed(location.baseFolder.string(), errno));
    }
    std::filesystem::path reached = location.baseFolder;
    // For "logs/app.log" the loop handles "logs" and leaves the last name for the file; a single
    // name skips the loop.
    for (std::size_t index = 0; index + 1 < names.size(); ++index) {
        const std::string& name = names[index];
        reached /= name;
        constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(folder.get(), name.c_str(), folderFlags);
        if (next < 0 && errno == ENOENT) {
            // EEXIST means the name appeared after the first openat. It is not an error, since the
            // second openat still refuses a link or anything but a folder.
            if (::mkdirat(folder.get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
                return failure(failed(reached.string(), errno));
            }
            next = ::openat(folder.get(), name.c_str(), folderFlags);
        }
        if (next < 0) {
            if (isLinkRefusal(errno)) {
                return failure(refused(reached.string() + " is a symbolic link or not a folder"));
            }
            return failure(failed(reached.string(), errno));
        }
        // The assignment closes the parent folder, so descriptors do not pile up on a deep path.
        folder = LogFileDescriptor(next);
    }

    const std::string path = location.path().string();
    LogFileDescriptor file(::openat(folder.get(), names.back().c_str(),
                                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                    0600));
    if (!file.isOpen()) {
        if (errno == ELOOP) {
            return failure(refused(path + " is a symbolic link"));
        }
        // A named pipe without a reader, or a device: nothing a log belongs in.
        if (errno == ENXIO) {
            return failure(refused(path + " is not a regular file"));
        }
        return failure(failed(path, errno));
    }
    struct stat status {};
    // Asking the descriptor and not the path makes the checks concern the very file that will be
    // written, even if the name changes meanwhile.
    if (::fstat(file.get(), &status) != 0) {
        return failure(failed(path, errno));
    }
    // A named pipe that has a reader opens without an error and is caught here.
    if (!S_ISREG(status.st_mode)) {
        return failure(refused(path + " is not a regular file"));
    }
    if (location.requireOwnFile && status.st_uid != ::geteuid()) {
        return failure(refused(path + " belongs to another user"));
    }
    if (location.requireOwnFile && status.st_nlink != 1) {
        return failure(refused(path + " has other names (hard links)"));
    }
    // Opened without blocking only so that a named pipe could not stall the open.
    const int flags = ::fcntl(file.get(), F_GETFL);
    // Clearing this one bit from the flags just read keeps the others, O_APPEND among them.
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return failure(failed(path, errno));
    }
    return file;
}

} // namespace vestril::platform

/*
 * Owns a file descriptor and reads its whole content into a string under a size limit. Opening
 * checks only that the path can be opened; the kind of file and its size are judged in readAll, on
 * the descriptor itself, so a folder opens but is then refused. A descriptor of -1 marks an object
 * that owns nothing.
 */
#include "Foundation/BoundedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vestril {

namespace {

FileReadError failed(FileReadError::Kind kind, int errorNumber = 0) {
    return FileReadError{kind, errorNumber};
}

} // namespace

Result<BoundedFile, FileReadError> BoundedFile::open(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return failure(failed(FileReadError::Kind::unreadable, errno));
    }
    return BoundedFile(descriptor);
}

// The source is left at -1, so its destructor does not close the descriptor that moved here.
BoundedFile::BoundedFile(BoundedFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

BoundedFile& BoundedFile::operator=(BoundedFile&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

BoundedFile::~BoundedFile() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

// Reading starts at the descriptor's current offset and leaves it at the end, so a second call
// without a seek finds no bytes.
Result<std::string, FileReadError> BoundedFile::readAll(int descriptor, std::size_t limit) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return failure(failed(FileReadError::Kind::unreadable, errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return failure(failed(FileReadError::Kind::notRegularFile));
    }
    if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > limit) {
        return failure(failed(FileReadError::Kind::tooLarge));
    }
    // A regular file never blocks; the descriptor may still carry O_NONBLOCK from open().
    std::string bytes;
    // Reserved only after the size check, so the reported size cannot ask for more than `limit`.
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            // A signal arrived before any byte was read, so repeating the call loses nothing.
            if (errno == EINTR) {
                continue;
            }
            return failure(failed(FileReadError::Kind::unreadable, errno));
        }
        if (count == 0) {
            return bytes;
        }
        // The size from fstat may be out of date, so the total is checked again before each
        // append. With a limit of 100 and 90 bytes held, a read of 20 is refused; a total of
        // exactly 100 passes.
        if (bytes.size() + static_cast<std::size_t>(count) > limit) {
            return failure(failed(FileReadError::Kind::tooLarge));
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace vestril

/*
 * Opens pipes and closes their descriptors exactly once. Ownership passes by move, and -1 marks an
 * owner that holds nothing, so an early return on an error closes whatever was already open.
 */
#include "ShellCommands/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vestril::commander {
namespace {

// Moves a descriptor that took the number of a standard stream (one of them was closed) above them.
Result<FileDescriptor, int> aboveStandardStreams(FileDescriptor descriptor) {
    if (descriptor.get() > STDERR_FILENO) {
        return descriptor;
    }
    // Takes the lowest free number from 3 up; close-on-exec is requested again because a duplicate
    // does not inherit it. The parameter still owns the old number and closes it on return.
    const int moved = ::fcntl(descriptor.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) {
        return failure(errno);
    }
    return FileDescriptor(moved);
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test, assigning an object to itself would close its descriptor.
    if (this != &other) {
        reset();
        m_descriptor = other.m_descriptor;
        other.m_descriptor = -1;
    }
    return *this;
}

void FileDescriptor::reset() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

Result<Pipe, int> makePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return failure(errno);
    }
    // Both ends get an owner before either result is checked, so when one fails the other is still
    // closed.
    auto readEnd = aboveStandardStreams(FileDescriptor(ends[0]));
    auto writeEnd = aboveStandardStreams(FileDescriptor(ends[1]));
    if (!readEnd) {
        return failure(readEnd.error());
    }
    if (!writeEnd) {
        return failure(writeEnd.error());
    }
    return Pipe{std::move(*readEnd), std::move(*writeEnd)};
}

} // namespace vestril::commander

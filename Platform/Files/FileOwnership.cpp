/*
 * Reads owner, group and mode by descriptor or by path, with one shared conversion for both
 * routes, and opens files for reading with a link at the end of the path refused. A failed system
 * call comes back as its errno value.
 */
#include "Platform/Files/FileOwnership.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace vestril::platform {

namespace {

FileOwnership ownershipFrom(const struct stat& status) {
    // The mask drops the file type bits: an st_mode of 0100644 becomes 0644.
    return {status.st_uid, status.st_gid, static_cast<mode_t>(status.st_mode & 07777)};
}

} // namespace

Result<BoundedFile, int> openWithoutFollowingLinks(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return failure(errno);
    }
    return BoundedFile(descriptor);
}

Result<FileOwnership, int> ownershipOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return failure(errno);
    }
    return ownershipFrom(status);
}

Result<FileOwnership, int> ownershipOfItem(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return failure(errno);
    }
    return ownershipFrom(status);
}

} // namespace vestril::platform

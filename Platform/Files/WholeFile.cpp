/*
 * Writes the bytes to a temporary file, sets its mode, syncs it and renames it over the target.
 * The steps share one error variable: the first failure skips the later steps except the close,
 * and the temporary file is then removed.
 */
#include "Platform/Files/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::platform {

namespace {

std::string failureText(const std::filesystem::path& path, int error) {
    return "Could not write " + path.string() + ": " + std::strerror(error);
}

} // namespace

Result<void, std::string> writeWholeFile(const std::filesystem::path& path, std::string_view bytes,
                                         mode_t mode) {
    // For "conf/a.txt" the template is "conf/.a.txt.XXXXXX"; the same folder keeps the rename
    // within one file system. mkstemp puts the real name into partial.
    std::string partial = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(partial.data());
    if (descriptor < 0) {
        return failure(failureText(path, errno));
    }
    int error = 0;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && error == 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno != EINTR) {
            error = errno;
        } else if (written > 0) {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    // mkstemp creates the file for its owner alone, so the mode is set here. The sync comes before
    // the rename so that the name does not pass to contents not yet stored.
    if (error == 0 && (::fchmod(descriptor, mode) != 0 || ::fsync(descriptor) != 0)) {
        error = errno;
    }
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(partial.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(partial.c_str());
        return failure(failureText(path, error));
    }
    return {};
}

} // namespace vestril::platform

/*
 * Finds the file behind a program name without starting anything. The overload without a search
 * path only chooses one and hands over to the other, which builds a candidate from each entry in
 * turn and returns the first that passes isExecutableFile.
 */
#include "ShellCommands/SearchPath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::commander {
namespace {

// The regular-file test is needed because folders usually carry execute permission too. AT_EACCESS
// checks with the effective ids, as executing does, not the real ones.
bool isExecutableFile(const std::string& candidate) {
    struct stat status {};
    return ::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0;
}

} // namespace

Result<std::string, int> executableFor(const std::string& path, std::string_view searchPath) {
    if (path.find('/') != std::string::npos) {
        return path;
    }
    if (path.empty()) {
        return failure(ENOENT);
    }
    std::size_t start = 0;
    // With `<=`, a trailing colon still yields an empty entry: for "/bin:" (size 5) the second
    // round starts at 5 and tries "./", then start becomes 6 and the loop ends.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) {
            end = searchPath.size();
        }
        // An empty entry is the working folder, as for which(1).
        std::string candidate = end > start ? std::string(searchPath.substr(start, end - start)) : ".";
        if (candidate.back() != '/') {
            candidate += '/';
        }
        candidate += path;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return failure(ENOENT);
}

Result<std::string, int> executableFor(const std::string& path) {
    const char* searchPath = std::getenv("PATH");
    // A PATH that is set but empty is not null, so it is searched as one empty entry and the
    // default is not used.
    return executableFor(path, searchPath ? std::string_view(searchPath) : defaultSearchPath);
}

} // namespace vestril::commander

#include "Helper/FileReading.h"

#include "ShellCommands/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vestril::helper {

tl::expected<std::string, int> readWholeFile(const std::string& path, int extraFlags) {
    const commander::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | extraFlags));
    if (!file.isOpen()) {
        return tl::unexpected(errno);
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count > 0) {
            content.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return content;
        } else if (errno != EINTR) {
            return tl::unexpected(errno);
        }
    }
}

} // namespace vestril::helper

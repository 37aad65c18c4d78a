/*
 * Reads a descriptor to its end in chunks of up to 16384 bytes, repeating interrupted reads; on
 * another error the part already read is dropped and the errno returned.
 */
#include "Helper/FileReading.h"

#include <cerrno>
#include <unistd.h>

namespace vestril::helper {

Result<std::string, int> readWhole(int descriptor) {
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            content.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return content;
        } else if (errno != EINTR) {
            return failure(errno);
        }
    }
}

} // namespace vestril::helper

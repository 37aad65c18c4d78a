#include "Helper/HelperLog.h"

#include <unistd.h>

namespace vestril::helper {

void StandardErrorLog::write(const std::string& line) {
    const std::string withEnd = line + '\n';
    // One write a line, so that the lines of concurrent connections do not interleave.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, withEnd.data(), withEnd.size());
}

} // namespace vestril::helper

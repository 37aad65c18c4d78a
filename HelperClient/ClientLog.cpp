/*
 * Turns each client message into one prefixed line and writes it straight to the standard error
 * descriptor.
 */
#include "HelperClient/ClientLog.h"

#include <unistd.h>

namespace vestril::commandline {

ClientLogSink standardErrorLogSink() {
    return [](const ClientLogEntry& entry) {
        std::string line = entry.level == ClientLogLevel::info ? "info > " : "warning > ";
        if (entry.aboutHelper) {
            line += "\U0001F513 ";
        }
        line += entry.message + '\n';
        // Nothing is left to report a failed write to.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    };
}

} // namespace vestril::commandline

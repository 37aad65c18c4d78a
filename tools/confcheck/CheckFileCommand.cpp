/*
 * Prints OK when the shared file decoder yields a configuration; otherwise the decoder has already
 * written the failure and chosen the exit code.
 */
#include "tools/confcheck/Commands.h"
#include "tools/confcheck/ConfigurationFile.h"

#include <ostream>

namespace vestril::confcheck {

int runCheckFile(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    const DecodedFile decoded = decodeFileArgument("", arguments, out, err);
    if (decoded.configuration) {
        out << "OK\n";
    }
    return decoded.exitCode;
}

} // namespace vestril::confcheck

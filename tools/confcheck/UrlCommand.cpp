/*
 * Prints the absolute form of the address made from exactly one text; only a wrong number of
 * arguments is reported as an error.
 */
#include "tools/confcheck/Commands.h"

#include "Configuration/Coding/ConfigurationUrl.h"

#include <ostream>

namespace vestril::confcheck {

int runUrl(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        return usageError(err, "--url takes exactly one TEXT");
    }
    out << config::urlFromConfigurationText(arguments.front()).absoluteString() << "\n";
    return exitSuccess;
}

} // namespace vestril::confcheck

/*
 * Loads the single FILE argument for the file commands and turns a failure into text and an exit
 * code, so that they all report alike. Callers test the returned configuration and otherwise just
 * pass on the exit code.
 */
#include "tools/confcheck/ConfigurationFile.h"

#include "Application/Core/UnreadableConfigurationFile.h"
#include "Configuration/Loading/LoadConfiguration.h"

#include <ostream>
#include <string>

namespace vestril::confcheck {

DecodedFile decodeFileArgument(std::string_view option, const Arguments& arguments, std::ostream& out,
                               std::ostream& err) {
    if (arguments.size() != 1) {
        const std::string command = option.empty() ? std::string("the checker") : std::string(option);
        return {nullptr, usageError(err, command + " takes exactly one FILE")};
    }
    auto loaded = config::loadConfiguration(arguments.front());
    if (loaded) {
        return {std::move(*loaded), exitSuccess};
    }
    // This test comes first so that a fault of the program goes to the error stream and is not
    // printed as a problem of the file.
    if (loaded.error().isInternalFault()) {
        err << "vestril-confcheck: " << loaded.error().description() << "\n";
    } else if (const auto unreadable =
                   app::unreadableConfigurationFileError(loaded.error(), arguments.front())) {
        out << unreadable->description() << "\n";
    } else {
        out << loaded.error().description() << "\n";
    }
    return {nullptr, exitFailure};
}

} // namespace vestril::confcheck

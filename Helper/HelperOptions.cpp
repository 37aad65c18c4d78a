/*
 * Reads the command line from left to right over the given defaults and stops at the first
 * argument it cannot accept. It also supplies the texts for the usage and for a refusal.
 */
#include "Helper/HelperOptions.h"

namespace vestril::helper {

std::string HelperOptions::usage(const std::string& programName) {
    return "Usage: " + programName +
           " [--socket PATH] [--admitted-group GROUP] [--secret-store FOLDER]\n"
           "  --socket PATH           listen at PATH instead of the socket that systemd passes\n"
           "  --admitted-group GROUP  serve the clients that connect with GROUP as their effective group\n"
           "                          (the group the application is set-group-ID to)\n"
           "  --secret-store FOLDER   keep the secrets in FOLDER\n";
}

std::string HelperOptionError::description() const {
    switch (kind) {
    // Leaves the switch for the return below, which also covers a kind outside the enumerators.
    case Kind::unknownOption:
        break;
    case Kind::missingValue:
        return "The option " + option + " needs a value";
    }
    return "Unknown option: " + option;
}

Result<HelperOptions, HelperOptionError> parseHelperOptions(const std::vector<std::string>& arguments,
                                                            HelperOptions defaults) {
    HelperOptions options = std::move(defaults);
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& option = arguments[index];
        if (option == "--help" || option == "-h") {
            options.showHelp = true;
            // Parsing goes on after a help option, so --help followed by an unknown option is
            // still refused.
            continue;
        }
        if (option != "--socket" && option != "--admitted-group" && option != "--secret-store") {
            return failure(HelperOptionError{HelperOptionError::Kind::unknownOption, option});
        }
        // Only a missing or empty value is refused. One that looks like an option is accepted:
        // --socket --help sets the path to "--help".
        if (index + 1 >= arguments.size() || arguments[index + 1].empty()) {
            return failure(HelperOptionError{HelperOptionError::Kind::missingValue, option});
        }
        // Moving the index on keeps the value from being read as an option. When an option is
        // repeated, the last value wins.
        const std::string& value = arguments[++index];
        if (option == "--socket") {
            options.socketPath = value;
        } else if (option == "--admitted-group") {
            options.admittedGroup = value;
        } else {
            options.secretStoreFolder = value;
        }
    }
    return options;
}

} // namespace vestril::helper

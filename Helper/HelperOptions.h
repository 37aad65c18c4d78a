#pragma once

#include "Foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vestril::helper {

// The helper program's command line. Without options it serves the socket that systemd hands it
// (or listens at the default path) and admits the clients of the installed application's group only.
struct HelperOptions {
    // Listen here instead (development and tests).
    std::optional<std::filesystem::path> socketPath;
    // The group with which the admitted clients connect (the one `Vestril` is set-group-ID to).
    std::string admittedGroup;
    // Keep the secrets in this folder instead.
    std::filesystem::path secretStoreFolder;
    bool showHelp = false;

    // The usage text, for --help and for a command line that is refused.
    static std::string usage(const std::string& programName);
};

// Why a command line is refused.
struct HelperOptionError {
    enum class Kind {
        unknownOption,
        // The option's value is missing or empty.
        missingValue,
    };

    Kind kind = Kind::unknownOption;
    std::string option;

    // The line printed above the usage text.
    std::string description() const;

    friend bool operator==(const HelperOptionError&, const HelperOptionError&) = default;
};

// The options of the arguments (without the program's name), over the given defaults; or what is wrong.
Result<HelperOptions, HelperOptionError> parseHelperOptions(const std::vector<std::string>& arguments,
                                                            HelperOptions defaults);

} // namespace vestril::helper

#pragma once

#include "tools/confcheck/ConfCheck.h"

#include "Configuration/Sections/Configuration.h"

#include <iosfwd>
#include <optional>
#include <string_view>

namespace vestril::confcheck {

// The one FILE argument of a file command, decoded as the application decodes its configuration
// file. On a wrong command line it reports the usage (`exitCode` exitUsage); when the file cannot
// be read, is no property list or fails to decode it writes the failure's text on `out`, the text
// the application logs after "A problem occurred while retrieving configuration: " (`exitCode`
// exitFailure). No configuration in both cases.
struct DecodedFile {
    std::optional<config::Configuration> configuration;
    int exitCode = exitSuccess;
};

DecodedFile decodeFileArgument(std::string_view option, const Arguments& arguments, std::ostream& out,
                               std::ostream& err);

} // namespace vestril::confcheck

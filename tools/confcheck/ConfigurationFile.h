#pragma once

#include "tools/confcheck/ConfCheck.h"

#include <iosfwd>
#include <memory>
#include <string_view>

namespace vestril::config {
class LoadedConfiguration;
}

namespace vestril::confcheck {

// The one FILE argument of a file command, loaded as the application loads its configuration
// file. On a wrong command line it reports the usage (`exitCode` exitUsage); when the file cannot
// be read, is no property list or fails to decode it writes the failure's text on `out`, the text
// the application logs after "A problem occurred while retrieving configuration: " (for a file
// that cannot be opened, "Configuration file is missing. [" with the file's address; for an item
// that is no regular file, the loader's own message; `exitCode` exitFailure); an internal fault of the
// program is reported as such on `err`, never as the file's message. No configuration in these cases.
struct DecodedFile {
    std::shared_ptr<const config::LoadedConfiguration> configuration;
    int exitCode = exitSuccess;
};

DecodedFile decodeFileArgument(std::string_view option, const Arguments& arguments, std::ostream& out,
                               std::ostream& err);

} // namespace vestril::confcheck

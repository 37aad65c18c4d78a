#pragma once

#include <stdexcept>
#include <string>

namespace vestril {

// Bytes that are no property list this system reads: malformed, unsupported, too deep or too big.
class PlistReadError : public std::runtime_error {
public:
    explicit PlistReadError(const std::string& reason)
        : std::runtime_error("Invalid property list: " + reason + ".") {}
};

// A value that cannot be written as a property list.
class PlistWriteError : public std::runtime_error {
public:
    explicit PlistWriteError(const std::string& reason)
        : std::runtime_error("Cannot write the property list: " + reason + ".") {}
};

} // namespace vestril

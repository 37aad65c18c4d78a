#pragma once

#include <optional>
#include <string>

namespace vestril::platform {

// The name the machine goes by for people.
class ComputerName {
public:
    virtual ~ComputerName() = default;

    // None when the machine gives no name at all.
    virtual std::optional<std::string> computerName() const = 0;
};

} // namespace vestril::platform

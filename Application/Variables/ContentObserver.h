#pragma once

#include <optional>
#include <string>

namespace vestril::app {

// Told about every change of every variable; it decides itself whether the name concerns it.
class ContentObserver {
public:
    virtual ~ContentObserver() = default;
    // oldValue is empty when the variable was added.
    virtual void contentDidChange(const std::string& name, const std::optional<std::string>& oldValue,
                                  const std::string& newValue) = 0;
};

} // namespace vestril::app

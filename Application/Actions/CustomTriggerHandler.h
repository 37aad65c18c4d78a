#pragma once

#include <string>

namespace vestril::app {

// Runs the action sets filed under a custom trigger name.
class CustomTriggerHandler {
public:
    virtual ~CustomTriggerHandler() = default;
    virtual void dispatchSetsFor(const std::string& customTrigger) = 0;
};

} // namespace vestril::app

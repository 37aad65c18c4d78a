#pragma once

#include "Configuration/Keys/Plugin.h"
#include "Configuration/Variables/Populatable.h"

#include <string>

namespace vestril::config {
struct APIRequestItem;
}

namespace vestril::api {

// Where the placeholders of a configured request take their values, and where a text that
// could not be filled is reported (it is then used as written, none of its placeholders filled).
class RequestVariables {
public:
    virtual ~RequestVariables() = default;
    // A copy of the current variables; taken afresh for every text filled.
    virtual config::VariableValues variables() const = 0;
    // The description of the filling error.
    virtual void fillingFailed(const std::string& message) const = 0;
};

// How logs name a configured request: "request ", its parent model's name followed by a blank
// (a single blank without one), "with endpoint " and its endpoint as the configuration's value
// fillers give it (nothing without one).
std::string requestDescription(const config::APIRequestItem& item, const config::PluginList& fillers);

} // namespace vestril::api

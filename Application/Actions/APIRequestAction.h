#pragma once

#include "Application/Actions/Action.h"
#include "Configuration/Actions/SendRequestAction.h"

namespace vestril::app::Actions {

// Sends one configured API request through the API request sender and reports its outcome.
class APIRequest : public Action<config::SendRequestAction> {
public:
    using Action::Action;
    void execute() override;
};

} // namespace vestril::app::Actions

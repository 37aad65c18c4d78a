/*
 * Reads the configured request with its placeholders filled, hands it to the environment's sender
 * and turns the answer into a log line and the action's report.
 */
#include "Application/Actions/APIRequestAction.h"

#include "Application/Actions/APIRequestSender.h"
#include "Application/Logging/Log.h"
#include "RequestManagers/RequestFromItem.h"

namespace vestril::app::Actions {

void APIRequest::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    auto request = read(item().request);
    const std::string description = api::requestDescription(request, fillers());
    // The answer may come after execute() has returned: self keeps the action, and so the captured
    // this, alive until then.
    const auto self = shared_from_this();
    auto completion = [this, self, description](bool success) {
        if (success) {
            log().info("Successfully sent " + description + " and retrieved result");
        } else {
            log().warning("Unsuccessfully sent " + description);
        }
        report(success);
    };
    if (!environment().apiRequests) {
        completion(false);
        return;
    }
    environment().apiRequests->send(request, std::move(completion));
}

} // namespace vestril::app::Actions

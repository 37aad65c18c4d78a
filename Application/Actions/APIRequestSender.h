#pragma once

#include <functional>

namespace vestril::config {
struct APIRequestItem;
}

namespace vestril::app {

// Sends one configured API request and reads its variables from the answer; the completion says,
// once, whether all of that worked (the sender logs the cause of a failure itself).
class APIRequestSender {
public:
    virtual ~APIRequestSender() = default;
    virtual void send(const config::APIRequestItem& request,
                      std::function<void(bool success)> completion) = 0;
};

} // namespace vestril::app

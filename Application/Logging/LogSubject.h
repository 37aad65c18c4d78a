#pragma once

#include <string_view>

namespace vestril::app {

// What a message of the subject functions is about; its emoji starts the message.
enum class LogSubject { configuration, variables, credentials, apiRequests, monitoring, actions, helper };

std::string_view emoji(LogSubject subject);

} // namespace vestril::app

#pragma once

#include <string_view>

namespace vestril::app {

// The system events the termination actions send.
enum class TerminationEvent { sleep, shutdown, logout, restart };

// "sleep", "shutdown", "logout", "restart".
std::string_view eventName(TerminationEvent event);

} // namespace vestril::app

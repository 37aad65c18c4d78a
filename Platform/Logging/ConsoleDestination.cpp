/*
 * Gives QueuedDestination the name "console" and an spdlog sink on the chosen stream, guarded by
 * spdlog's console mutex.
 */
#include "Platform/Logging/ConsoleDestination.h"

#include <spdlog/sinks/stdout_sinks.h>

namespace vestril::platform {

ConsoleDestination::ConsoleDestination(std::FILE* stream)
    : QueuedDestination(
          "console",
          std::make_shared<spdlog::sinks::stdout_sink_base<spdlog::details::console_mutex>>(stream)) {}

} // namespace vestril::platform

#pragma once

#include "Platform/Logging/LogLevel.h"
#include "Platform/Logging/SourceLocation.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace vestril::platform {

// One message as the facility hands it to its destinations.
struct LogRecord {
    LogLevel level = LogLevel::info;
    std::string message;
    std::optional<std::string> context;
    std::chrono::system_clock::time_point time;
    std::thread::id thread;
    SourceLocation location;
};

} // namespace vestril::platform

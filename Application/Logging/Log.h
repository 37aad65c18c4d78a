#pragma once

#include "Platform/Logging/LogFacility.h"

namespace vestril::app {

// The process-wide logger, set up on first use with its three destinations: the console, the
// temporary file and the permanent file of the console user.
platform::LogFacility& log();

// For tests: while it lives, log() gives the facility handed to it (and the process-wide logger
// is not set up for it).
class ScopedLogReplacement {
public:
    explicit ScopedLogReplacement(platform::LogFacility& facility);
    ~ScopedLogReplacement();
    ScopedLogReplacement(const ScopedLogReplacement&) = delete;
    ScopedLogReplacement& operator=(const ScopedLogReplacement&) = delete;

private:
    platform::LogFacility* m_previous;
};

} // namespace vestril::app

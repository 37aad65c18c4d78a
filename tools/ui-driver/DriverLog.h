#pragma once

#include "tools/ui-driver/UiDriver.h"

#include "Platform/Logging/LogFacility.h"

#include <memory>

namespace vestril::app {
class ScopedLogReplacement;
}

namespace vestril::uidriver {

// While it lives, the application's log goes to standard error (never to standard output, where
// the answers go) and to the lines the "log" command takes, both in the application's line format.
class DriverLog {
public:
    DriverLog();
    ~DriverLog();
    DriverLog(const DriverLog&) = delete;
    DriverLog& operator=(const DriverLog&) = delete;

    std::shared_ptr<LogLines> lines() const { return m_lines; }

private:
    std::shared_ptr<LogLines> m_lines;
    platform::LogFacility m_facility;
    std::unique_ptr<app::ScopedLogReplacement> m_replacement;
};

} // namespace vestril::uidriver

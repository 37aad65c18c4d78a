#pragma once

#include "Application/Monitoring/InstallationState.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Foundation/Regex.h"

#include <optional>
#include <string>

namespace vestril::app {

// Something that watches the system for installations: a log parser or the Applications-folder
// poller.
class SystemMonitor {
public:
    virtual ~SystemMonitor() = default;
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
};

// Told what a system monitor detected: a state, and the text in which it was found.
class SystemMonitorSubscriber {
public:
    virtual ~SystemMonitorSubscriber() = default;
    virtual void systemMonitor(SystemMonitor& monitor, InstallationState state, const std::string& text) = 0;
};

// What a log parser asks of the updater it reports to.
class ParserDelegate {
public:
    virtual ~ParserDelegate() = default;
    virtual std::optional<config::MonitorAppInstaller> installer() const = 0;
    // The expression that recognises a log line of the state; none when the installer has none.
    virtual std::optional<Regex> regex(InstallationState state) const = 0;
    // Before each batch of new lines.
    virtual void willParseNewLines() = 0;
    // Whether the older lines of the current batch can no longer change any monitor, so that
    // they need not be read.
    virtual bool olderLinesChangeNothing() const { return false; }
    // False when the line of the current batch, whatever it matches, cannot change any monitor:
    // the parser passes it over.
    virtual bool lineMayChangeAMonitor(std::string_view /*line*/) const { return true; }
};

// A parser's subscriber is both.
class ParserSubscriber : public ParserDelegate, public SystemMonitorSubscriber {};

} // namespace vestril::app

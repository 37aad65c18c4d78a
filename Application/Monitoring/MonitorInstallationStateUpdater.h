#pragma once

#include "Application/Monitoring/MonitorLists.h"
#include "Application/Monitoring/SystemMonitor.h"

#include <QUuid>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {

// The pattern that takes the software name out of a log line of that state, for the installer;
// none where the installer's lines carry no name for the state.
std::optional<std::string> softwareNameRegex(InstallationState state, config::MonitorAppInstaller installer);

// The monitors whose state one batch of lines has set already: each takes the state of the newest
// line that names it. Read for every line of a batch, so guarded by a plain lock rather than a
// queue of its own.
class VisitedMonitors {
public:
    // The label names what the list belongs to.
    explicit VisitedMonitors(std::string label);
    void clear();
    bool contains(const QUuid& identifier) const;
    void append(const QUuid& identifier);
    // Whether every one of the monitors has taken its state from this batch.
    bool containsAll(const ApplicationMonitors& monitors) const;
    std::vector<QUuid> identifiers() const;

private:
    std::string m_label;
    mutable std::mutex m_mutex;
    std::vector<QUuid> m_identifiers;
};

// The base of the updaters that turn what a parser (or the Applications-folder poller) detects into
// states of the application monitors of one installer.
class MonitorInstallationStateUpdater : public ParserSubscriber {
public:
    std::optional<config::MonitorAppInstaller> installer() const override { return m_installer; }
    const ApplicationMonitors& monitors() const { return m_monitors; }

    // The software-name expression of the state for this updater's installer ("PolicyID: " for an
    // Intune monitor that has one), multi-line; none, with a warning when it does not compile.
    std::optional<Regex> getSoftwareRegex(InstallationState state, bool withPolicyID) const;

protected:
    // The monitors whose "Installer" is the updater's, in their order.
    MonitorInstallationStateUpdater(config::MonitorAppInstaller installer,
                                    const ApplicationMonitors& monitors);

    // The common rule: the name taken out of the text designates every monitor whose name it
    // contains, case ignored, once per batch.
    void setStatesByName(InstallationState state, const std::string& text, VisitedMonitors& visited);

    // Whether the line holds, case ignored, the key (its name, by default) of a monitor without a
    // state from this batch yet. A designation is taken out of the line, so a line without any
    // such key changes nothing. A line outside ASCII, whose lower-casing may depend on context,
    // is always taken as holding one.
    bool namesAMonitorToVisit(std::string_view line, const VisitedMonitors& visited,
                              const std::function<std::string(const Monitors::Application&)>& key = {}) const;

private:
    std::optional<config::MonitorAppInstaller> m_installer;
    ApplicationMonitors m_monitors;
    // The software-name expressions compiled so far, by state and policy-identifier choice.
    mutable std::mutex m_softwareRegexesMutex;
    mutable std::map<std::pair<InstallationState, bool>, std::optional<Regex>> m_softwareRegexes;
    // Monitor keys lower-cased, by key.
    mutable std::map<std::string, std::string> m_lowerCasedKeys;
};

// The first match of the expression in the text, none when there is none (with a warning when the
// engine gave up on the text).
std::optional<std::string> firstMatchText(const Regex& regex, std::string_view text);

} // namespace vestril::app

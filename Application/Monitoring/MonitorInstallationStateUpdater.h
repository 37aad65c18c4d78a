#pragma once

#include "Application/Core/ThreadSafe.h"
#include "Application/Monitoring/MonitorLists.h"
#include "Application/Monitoring/SystemMonitor.h"

#include <QUuid>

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
// line that names it.
class VisitedMonitors {
public:
    explicit VisitedMonitors(std::string label);
    void clear();
    bool contains(const QUuid& identifier) const;
    void append(const QUuid& identifier);
    // Whether every one of the monitors has taken its state from this batch.
    bool containsAll(const ApplicationMonitors& monitors) const;

private:
    ThreadSafe<std::vector<QUuid>> m_identifiers;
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

private:
    std::optional<config::MonitorAppInstaller> m_installer;
    ApplicationMonitors m_monitors;
    // The software-name expressions compiled so far, by state and policy-identifier choice.
    mutable std::mutex m_softwareRegexesMutex;
    mutable std::map<std::pair<InstallationState, bool>, std::optional<Regex>> m_softwareRegexes;
};

// The first match of the expression in the text, none when there is none (with a warning when the
// engine gave up on the text).
std::optional<std::string> firstMatchText(const Regex& regex, std::string_view text);

} // namespace vestril::app

/*
 * Finds which monitors a log line is about and gives them the line's state. setStatesByName takes
 * the installer's expression from getSoftwareRegex, cuts the name out with firstMatchText and sets
 * the monitors whose name it contains, unless the batch has visited them already. That makes the
 * newest line win as long as the lines arrive newest first. namesAMonitorToVisit is a cheaper test
 * of the plain line, without a regular expression. The compiled expressions and the lower-cased
 * names are cached behind one mutex, while the visited list has its own.
 */
#include "Application/Monitoring/MonitorInstallationStateUpdater.h"

#include "Application/Logging/Log.h"
#include "Application/Monitoring/TextCase.h"

#include <algorithm>

namespace vestril::app {

std::optional<std::string> softwareNameRegex(InstallationState state, config::MonitorAppInstaller installer) {
    using Installer = config::MonitorAppInstaller;
    switch (installer) {
    case Installer::system:
        // Takes the letters, digits and dots between "<id=" and a comma: "<id=com.example.app,
        // ..." gives "com.example.app".
        if (state == InstallationState::installing)
            return R"((?<=<id=)[a-zA-Z0-9\.]*(?=,))";
        return std::nullopt;
    case Installer::jamf: {
        std::string prefix;
        switch (state) {
        case InstallationState::installing:
            prefix = "Installing ";
            break;
        case InstallationState::installed:
            prefix = "Successfully installed ";
            break;
        case InstallationState::installationFailed:
            // Both wordings go into the lookbehind below, so either may stand before the package
            // name.
            prefix = "Installation failed |Installation failed. The installer reported: installer: Package "
                     "name is ";
            break;
        case InstallationState::notInstalled:
            return std::nullopt;
        }
        // Nothing but dots may follow ".pkg" up to the end of the line: "Installing Foo.pkg..."
        // gives "Foo.pkg", without the dots.
        return "(?<=" + prefix + ")" + R"(.*\.pkg)" + R"((?=\.*$))";
    }
    case Installer::airWatch:
        switch (state) {
        case InstallationState::installing:
            // The name ends before "..." or " from": "Downloading Foo.dmg..." gives "Foo.dmg".
            return R"((?<=Downloading ).*(?=\.\.\.| from.*))";
        case InstallationState::installed:
            return "(?<=Install of ).*(?=: SUCCESSFUL)";
        case InstallationState::installationFailed:
            return std::nullopt;
        case InstallationState::notInstalled:
            return "(?<=Removal of ).*(?=: SUCCESSFUL)";
        }
        return std::nullopt;
    case Installer::managed:
        // The match keeps what stands before the name: "[ name: Foo, state: installed ]" gives "[
        // name: Foo". That is enough, since setStatesByName asks whether the text contains a
        // monitor's name, not whether it equals it.
        return "(?<= Received monitor update notification. ).*(name: )[^,]+";
    case Installer::intune:
        return "(?<=AppName: )[^,]+";
    }
    return std::nullopt;
}

VisitedMonitors::VisitedMonitors(std::string label) : m_label(std::move(label)) {}

void VisitedMonitors::clear() {
    std::lock_guard lock(m_mutex);
    m_identifiers.clear();
}

bool VisitedMonitors::contains(const QUuid& identifier) const {
    std::lock_guard lock(m_mutex);
    return std::ranges::find(m_identifiers, identifier) != m_identifiers.end();
}

void VisitedMonitors::append(const QUuid& identifier) {
    std::lock_guard lock(m_mutex);
    m_identifiers.push_back(identifier);
}

std::vector<QUuid> VisitedMonitors::identifiers() const {
    std::lock_guard lock(m_mutex);
    // A copy made under the lock, so the caller can search it while other threads append.
    return m_identifiers;
}

bool VisitedMonitors::containsAll(const ApplicationMonitors& monitors) const {
    std::lock_guard lock(m_mutex);
    // True for an empty list of monitors: with nothing to set, older lines cannot matter.
    return std::ranges::all_of(monitors, [&](const auto& monitor) {
        return std::ranges::find(m_identifiers, monitor->identifier()) != m_identifiers.end();
    });
}

std::optional<std::string> firstMatchText(const Regex& regex, std::string_view text) {
    // Two levels of optional: the outer one is empty when the engine gave up, the inner one when
    // the text simply has no match.
    const auto match = regex.firstMatch(text);
    if (!match) {
        log().warning("Gave up taking a name out of a log line of " + std::to_string(text.size()) +
                      " bytes: the regular expression engine took too long on it.");
        return std::nullopt;
    }
    if (!*match)
        return std::nullopt;
    return (*match)->text;
}

MonitorInstallationStateUpdater::MonitorInstallationStateUpdater(config::MonitorAppInstaller installer,
                                                                 const ApplicationMonitors& monitors)
    : m_installer(installer) {
    // Copies the shared pointers, not the monitors, so a state set here is seen by everyone who
    // holds the monitor.
    std::ranges::copy_if(monitors, std::back_inserter(m_monitors),
                         [&](const auto& monitor) { return monitor->installer() == installer; });
}

std::optional<Regex> MonitorInstallationStateUpdater::getSoftwareRegex(InstallationState state,
                                                                       bool withPolicyID) const {
    if (!m_installer)
        return std::nullopt;
    std::optional<std::string> pattern;
    const bool byPolicyID = *m_installer == config::MonitorAppInstaller::intune && withPolicyID;
    if (byPolicyID)
        pattern = "(?<=PolicyID: )[^,]+";
    else
        pattern = softwareNameRegex(state, *m_installer);
    if (!pattern)
        return std::nullopt;
    std::optional<Regex> regex;
    {
        // Compiled once: each reported line needs one.
        std::lock_guard lock(m_softwareRegexesMutex);
        // The policy choice is part of the key because it selects another pattern for the same
        // state.
        const auto key = std::pair{state, byPolicyID};
        auto known = m_softwareRegexes.find(key);
        // A pattern that does not compile is stored as an empty entry, so it is not compiled
        // again; the warning below still comes with each call.
        if (known == m_softwareRegexes.end())
            known =
                m_softwareRegexes.emplace(key, Regex::compile("(?m)" + *pattern, RegexBudget::growsWithText))
                    .first;
        // Copied out so that the matching runs without the lock.
        regex = known->second;
    }
    if (!regex) {
        log().warning("Couldn't make a regex for " + std::string(caseName(state)) + " from pattern '" +
                      *pattern + "'. The pattern is not a valid regular expression.");
    }
    return regex;
}

bool MonitorInstallationStateUpdater::namesAMonitorToVisit(
    std::string_view line, const VisitedMonitors& visited,
    const std::function<std::string(const Monitors::Application&)>& key) const {
    if (std::ranges::any_of(line, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return true;
    std::string lowerLine(line);
    // Lowers ASCII letters only, which is enough because any other line has returned above.
    // "Installing FOO.pkg" becomes "installing foo.pkg" and so holds the key "Foo".
    std::ranges::transform(lowerLine, lowerLine.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    // One copy for the whole loop instead of a lock for each monitor.
    const auto identifiers = visited.identifiers();
    for (const auto& monitor : m_monitors) {
        if (std::ranges::find(identifiers, monitor->identifier()) != identifiers.end())
            continue;
        const auto monitorKey = key ? key(*monitor) : monitor->name();
        // An empty key would be found in every line.
        if (monitorKey.empty())
            continue;
        std::string lowerKey;
        {
            std::lock_guard lock(m_softwareRegexesMutex);
            auto known = m_lowerCasedKeys.find(monitorKey);
            if (known == m_lowerCasedKeys.end())
                known = m_lowerCasedKeys.emplace(monitorKey, lowerCased(monitorKey)).first;
            lowerKey = known->second;
        }
        if (lowerLine.find(lowerKey) != std::string::npos)
            return true;
    }
    return false;
}

void MonitorInstallationStateUpdater::setStatesByName(InstallationState state, const std::string& text,
                                                      VisitedMonitors& visited) {
    const auto regex = getSoftwareRegex(state, false);
    if (!regex)
        return;
    const auto name = firstMatchText(*regex, text);
    if (!name)
        return;
    // Goes on after a hit, as one name can designate several monitors: "Foo Helper.pkg" sets both
    // "Foo" and "Foo Helper".
    for (const auto& monitor : m_monitors) {
        if (!containsIgnoringCase(*name, monitor->name()))
            continue;
        if (visited.contains(monitor->identifier()))
            continue;
        // Marked even when the state stays the same; otherwise an older line of the batch could
        // still change it.
        visited.append(monitor->identifier());
        monitor->setInstallationState(state);
    }
}

} // namespace vestril::app

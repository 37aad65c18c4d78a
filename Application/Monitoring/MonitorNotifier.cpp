/*
 * Condenses the states of the monitors into counts in the variables store and two flags in the
 * quit gate. subscribeToMonitors connects the notifier to its two sources of events, monitor state
 * changes and variable changes. Either event leads to the same two evaluations, one for
 * applications and one for files, which recompute everything from the current lists instead of
 * adjusting earlier results. Each evaluation filters the monitors that count, stores its result in
 * an atomic member, then changes the gate only where the gate differs. The evaluations may
 * overlap, so the gate steps share one mutex.
 */
#include "Application/Monitoring/MonitorNotifier.h"

#include "Application/Extensions/Sound.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <algorithm>

namespace vestril::app {

// The lambdas hold references to the configuration and the store, so both must outlive every copy
// of these services. The snapshot is fetched inside the lambdas at each call, not once here.
MonitorNotifier::Services::Services(const CurrentConfiguration& configuration, AppTerminationManager& gate,
                                    ContentManager& variables)
    : quitGate(&gate), store(&variables),
      evaluate([&configuration, &variables](const config::ConditionExpression& condition) {
          return evaluateCondition(condition.condition(), variables, configuration);
      }),
      variablesOf([&configuration](const config::ConditionExpression& condition) {
          const auto snapshot = configuration.snapshot();
          // Without a loaded configuration, the fallback is the variables the condition reports by
          // itself.
          return snapshot ? snapshot->resolvedVariables(condition) : condition.variables();
      }),
      playSound([](const std::string& sound) { app::playSound(sound); }),
      installationCompleteSound([&configuration]() -> std::optional<std::string> {
          const auto snapshot = configuration.snapshot();
          if (!snapshot)
              return std::nullopt;
          return snapshot->configuration().monitoring.installationCompleteSound->wrappedValue(
              configuration.fillers());
      }) {}

// The second initializer reads m_services, not the moved-from parameter, and relies on m_services
// being declared before m_contentVariables.
MonitorNotifier::MonitorNotifier(Services services)
    : m_services(std::move(services)), m_contentVariables(*m_services.store) {}

MonitorNotifier::~MonitorNotifier() = default;

// Needs an instance already owned by a shared_ptr: shared_from_this throws otherwise, which is why
// this work cannot be done in the constructor.
void MonitorNotifier::subscribeToMonitors() {
    for (const auto& monitor : monitors.wrappedValue())
        monitor->subscribe(shared_from_this());
    const auto applications = appMonitors.wrappedValue();
    {
        std::lock_guard lock(m_conditionMutex);
        for (const auto& monitor : applications) {
            if (const auto condition = monitor->item().condition->rawValue())
                m_componentsCondition.merge(m_services.variablesOf(*condition));
        }
    }
    // A first value over all application monitors; evaluateApplicationMonitors later replaces it
    // with the counting ones, for example 5 first and then 3.
    m_services.store->update(config::GeneralSectionPlaceholders::MONITORS_COUNT,
                             std::to_string(applications.size()));
    // The observer is set, and the condition variables gathered, before subscribing, so a change
    // reported from then on finds both ready. A weak reference avoids a cycle, since the notifier
    // owns m_contentVariables.
    m_contentVariables.setObserver(weak_from_this());
    m_contentVariables.subscribe();
}

MonitorList MonitorNotifier::filterMonitorsWithValidConditions(const MonitorList& candidates) const {
    MonitorList counting;
    for (const auto& monitor : candidates) {
        // A condition takes precedence over the mandatory flag: a mandatory monitor whose
        // condition is false does not count.
        if (const auto condition = monitor->condition()) {
            try {
                if (m_services.evaluate(*condition))
                    counting.push_back(monitor);
            } catch (const std::exception& error) {
                // A condition that throws leaves only its own monitor out; the loop goes on with
                // the rest.
                log().warning("Monitor " + monitor->logName() +
                              " condition error while evaluating: " + error.what());
            }
        } else if (monitor->isMandatory()) {
            counting.push_back(monitor);
        }
    }
    return counting;
}

namespace {
template <class List> MonitorList asMonitors(const List& list) {
    return MonitorList(list.begin(), list.end());
}
std::size_t countIn(const MonitorList& monitors, InstallationState state) {
    return static_cast<std::size_t>(std::ranges::count_if(
        monitors, [state](const auto& monitor) { return monitor->installationState() == state; }));
}
} // namespace

void MonitorNotifier::evaluateApplicationMonitors() {
    const auto all = asMonitors(appMonitors.wrappedValue());
    const auto counting = filterMonitorsWithValidConditions(all);
    // all_of is true for an empty list, so the installation is complete when no monitor counts.
    setAllMonitorsAreInstalled(std::ranges::all_of(counting, [](const auto& monitor) {
        return monitor->installationState() == InstallationState::installed;
    }));
    using Placeholder = config::GeneralSectionPlaceholders;
    auto& store = *m_services.store;
    store.update(Placeholder::MONITORS_COUNT, std::to_string(counting.size()));
    store.update(Placeholder::INSTALLED_MONITORS_COUNT,
                 std::to_string(countIn(counting, InstallationState::installed)));
    // This count and the failed one cover all application monitors. With 3 counting monitors
    // installed and 2 optional ones not installed, the four values are 3, 3, 2 and 0.
    store.update(Placeholder::NOT_INSTALLED_MONITORS_COUNT,
                 std::to_string(countIn(all, InstallationState::notInstalled)));
    store.update(Placeholder::FAILED_INSTALL_MONITORS_COUNT,
                 std::to_string(countIn(all, InstallationState::installationFailed)));
}

void MonitorNotifier::setAllMonitorsAreInstalled(bool installed) {
    std::lock_guard<std::recursive_mutex> lock(m_stepMutex);
    m_allMonitorsAreInstalled = installed;
    auto& gate = *m_services.quitGate;
    // The gate holds the previous outcome, so only a transition acts. Starting from incomplete,
    // the results true, true, false, true play the sound twice, at the first and the last.
    if (installed && !gate.isInstallationComplete()) {
        if (const auto sound = m_services.installationCompleteSound())
            m_services.playSound(*sound);
        gate.setInstallationComplete(true);
        Logger::info(LogSubject::monitoring,
                     "All mandatory applications or with a valid condition installed successfully!");
    } else if (!installed && gate.isInstallationComplete()) {
        gate.setInstallationComplete(false);
        Logger::info(LogSubject::monitoring, "All applications not installed");
    }
}

void MonitorNotifier::evaluateFileMonitors() {
    const auto counting = filterMonitorsWithValidConditions(asMonitors(fileMonitors.wrappedValue()));
    m_allMandatoryFilesExists = std::ranges::all_of(counting, [](const auto& monitor) {
        return monitor->installationState() == InstallationState::installed;
    });
    mandatoryFilesStep();
}

// Reads the stored result under the lock instead of taking it as a parameter, so a thread that had
// to wait acts on the newest value.
void MonitorNotifier::mandatoryFilesStep() {
    std::lock_guard<std::recursive_mutex> lock(m_stepMutex);
    auto& gate = *m_services.quitGate;
    if (m_allMandatoryFilesExists && !gate.areMandatoryFilesPresent()) {
        gate.setMandatoryFilesPresent(true);
        Logger::info(LogSubject::monitoring, "All mandatory files are present on device!");
    } else if (!m_allMandatoryFilesExists && gate.areMandatoryFilesPresent()) {
        gate.setMandatoryFilesPresent(false);
        Logger::info(LogSubject::monitoring, "At least one mandatory file is missing on the device");
    }
}

std::set<std::string> MonitorNotifier::componentsCondition() const {
    std::lock_guard lock(m_conditionMutex);
    // Returns a copy, so callers search it without holding the mutex while evaluations run.
    return m_componentsCondition;
}

void MonitorNotifier::monitorDidChangeState(Monitor&, InstallationState) {
    evaluateApplicationMonitors();
    evaluateFileMonitors();
}

void MonitorNotifier::contentDidChange(const std::string& name, const std::optional<std::string>&,
                                       const std::string&) {
    // The evaluations write their counts to the same store that is observed here; names outside
    // the set stop at this point and start no further evaluation.
    if (!componentsCondition().contains(name))
        return;
    evaluateApplicationMonitors();
    evaluateFileMonitors();
}

} // namespace vestril::app

#pragma once

#include "Application/Monitoring/MonitorLists.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentObserver.h"

#include <QUuid>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace vestril::app {

class AppTerminationManager;
class CurrentConfiguration;

// The installation summary: the four monitor counts, whether the installation is complete and
// whether every mandatory file is present (kept in the quit gate, which publishes them), the
// completion sound and a log line at each change. Re-evaluated at every state change of a monitor
// and every change of a variable that an application monitor's condition uses.
//
// A monitor counts when its condition holds, or, without a condition, when it is mandatory.
class MonitorNotifier : public MonitorSubscriber,
                        public ContentObserver,
                        public std::enable_shared_from_this<MonitorNotifier> {
public:
    using ConditionEvaluator = std::function<bool(const config::ConditionExpression&)>;
    using SoundPlayer = std::function<void(const std::string& soundNameOrFilePath)>;
    // The names a condition depends on, named conditions expanded.
    using ConditionVariables = std::function<std::set<std::string>(const config::ConditionExpression&)>;

    struct Services {
        // The application's own, reading the conditions and the sound of that configuration and
        // the given variables store, and keeping the summary in that gate.
        Services(const CurrentConfiguration& configuration, AppTerminationManager& gate,
                 ContentManager& variables);
        AppTerminationManager* quitGate;
        ContentManager* store;
        ConditionEvaluator evaluate;
        ConditionVariables variablesOf;
        SoundPlayer playSound;
        // The configured "InstallationCompleteSoundNameOrFilePath", read at each completion.
        std::function<std::optional<std::string>()> installationCompleteSound;
    };

    explicit MonitorNotifier(Services services);
    ~MonitorNotifier() override;
    MonitorNotifier(const MonitorNotifier&) = delete;
    MonitorNotifier& operator=(const MonitorNotifier&) = delete;

    Monitoring<MonitorLists, MonitorList> monitors = monitorsWrapper({});
    Monitoring<MonitorLists, ApplicationMonitors> appMonitors = appMonitorsWrapper({});
    Monitoring<MonitorLists, FileMonitors> fileMonitors = fileMonitorsWrapper({});

    // Once, right after creation: subscribes to every monitor, gathers the variables of the
    // application monitors' conditions, publishes MONITORS_COUNT of every application monitor and
    // registers with the variables store.
    void subscribeToMonitors();

    MonitorList filterMonitorsWithValidConditions(const MonitorList& candidates) const;
    void evaluateApplicationMonitors();
    void evaluateFileMonitors();

    bool allMonitorsAreInstalled() const { return m_allMonitorsAreInstalled; }
    bool allMandatoryFilesExists() const { return m_allMandatoryFilesExists; }
    std::set<std::string> componentsCondition() const;

    QUuid uniqueIdentifier() const override { return m_uniqueIdentifier; }
    void monitorDidChangeState(Monitor& monitor, InstallationState previousState) override;
    void contentDidChange(const std::string& name, const std::optional<std::string>& oldValue,
                          const std::string& newValue) override;

private:
    void setAllMonitorsAreInstalled(bool installed);
    void mandatoryFilesStep();

    QUuid m_uniqueIdentifier = QUuid::createUuid();
    Services m_services;
    Content m_contentVariables;
    std::atomic<bool> m_allMonitorsAreInstalled{false};
    std::atomic<bool> m_allMandatoryFilesExists{false};
    mutable std::mutex m_conditionMutex;
    std::set<std::string> m_componentsCondition;
    // Two evaluations from different threads must not both play the sound for one completion; the
    // quit gate's publishing can bring a nested evaluation on the same thread.
    std::recursive_mutex m_stepMutex;
};

} // namespace vestril::app

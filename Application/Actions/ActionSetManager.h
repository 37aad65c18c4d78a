#pragma once

#include "Application/Actions/CustomTriggerHandler.h"
#include "Application/Core/NotificationObserver.h"
#include "Application/Termination/ActionSetRunner.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentObserver.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Actions/ActionSetItem.h"
#include "Foundation/Result.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::notifier {
struct CustomTrigger;
struct ObservationError;
} // namespace vestril::notifier

namespace vestril::app {

class ActionDispatcherProtocol;

// The sets of one trigger, each with the identifier it keeps for the life of the process.
using ActionSets = std::vector<ActionSet>;

// Where each triggered action set is filed, by trigger. Written while the manager is made, only
// read afterwards.
struct SetsForTrigger {
    explicit SetsForTrigger(Config<std::vector<config::TriggeredActionSetItem>> sets)
        : actionSets(std::move(sets)) {}

    // The configuration's sets, read afresh at every tick of an interval timer.
    Config<std::vector<config::TriggeredActionSetItem>> actionSets;
    ActionSets previousButtonClick;
    ActionSets nextButtonClick;
    std::map<std::string, ActionSets> variableUpdate;
    // By the pattern's text: one entry per distinct pattern.
    std::vector<std::pair<config::RegularExpression, ActionSets>> appLaunch;
    // The interval texts for which a timer runs.
    std::map<std::string, ActionSets> everySecond;
    std::map<std::string, ActionSets> customNames;
};

// Seconds between two ticks of an "Every" trigger: its text read as a number; 5 when it is no
// number, zero or negative; none when it is infinite or "nan", an interval that never elapses.
std::optional<double> intervalSeconds(const std::string& intervalText);
// Those seconds as a timer's milliseconds: at least 1 (a timer of none would never pause) and at
// most the longest interval a timer keeps, about 24.8 days.
int timerInterval(double seconds);

// Maps the triggers of the configuration's action sets to those sets and runs them when their
// trigger fires: the navigation buttons, custom triggers, variable changes, application launches
// and interval timers. Launch sets are run by the launch service and termination sets by the
// termination service; for those it only raises the quit gate's pending flag.
class ActionSetManager : public CustomTriggerHandler,
                         public ContentObserver,
                         public std::enable_shared_from_this<ActionSetManager> {
public:
    using CustomTriggerResult = Result<notifier::CustomTrigger, notifier::ObservationError>;
    // Something that lives as long as a subscription should.
    using Subscription = std::shared_ptr<void>;

    struct Dependencies {
        std::shared_ptr<ActionDispatcherProtocol> dispatcher;
        Config<std::vector<config::TriggeredActionSetItem>> actionSets;
        // Raises the quit gate's termination-pending flag.
        std::function<void()> raiseTerminationFlag;
        NotificationCenter* notificationCenter;
        ContentManager* store;
        // Starts a repeating timer on the main run loop that never stops.
        std::function<void(double seconds, std::function<void()> tick)> scheduleRepeating;
        // Delivers the custom triggers posted by the notifier tool.
        std::function<Subscription(std::function<void(const CustomTriggerResult&)>)> observeCustomTriggers;
        // Delivers the identifiers of applications that start from now on (none for one without).
        std::function<Subscription(std::function<void(const std::vector<std::optional<std::string>>&)>)>
            observeLaunchedApplications;

        // The application's timers and observers, reading the action sets of that configuration;
        // the rest as given by the owner.
        static Dependencies standard(CurrentConfiguration& configuration,
                                     std::shared_ptr<ActionDispatcherProtocol> dispatcher,
                                     std::function<void()> raiseTerminationFlag,
                                     NotificationCenter& notificationCenter, ContentManager& store);
    };

    // Files every set, starts the interval timers, raises the termination flag when a set carries
    // the termination trigger, and installs every observer. On the main thread.
    static std::shared_ptr<ActionSetManager>
    create(const std::vector<config::TriggeredActionSetItem>& actionSets, Dependencies dependencies);

    void dispatchSetsFor(const std::string& customTrigger) override;
    void contentDidChange(const std::string& name, const std::optional<std::string>& oldValue,
                          const std::string& newValue) override;

    // A custom trigger from the notifier tool, or why it could not be read.
    void customTriggerReceived(const CustomTriggerResult& result);
    // Applications that started, by identifier.
    void runningApplicationsDidChange(const std::vector<std::optional<std::string>>& newApplications);

    const SetsForTrigger& setsForTrigger() const { return m_setsForTrigger; }

private:
    explicit ActionSetManager(Dependencies dependencies);

    void registerActionSet(const config::TriggeredActionSetItem& item);
    void startIntervalTimer(const std::string& interval);
    void setupNotifications();
    void dispatchAll(const ActionSets& sets) const;

    Dependencies m_dependencies;
    Content m_contentVariables;
    SetsForTrigger m_setsForTrigger;
    std::vector<NotificationObserver> m_observers;
    Subscription m_customTriggerObserver;
    Subscription m_observation;
};

} // namespace vestril::app

/*
 * Files the configured action sets by the trigger that fires them and dispatches the matching ones
 * when such an event arrives. create() registers the sets first and then connects the event
 * sources; a handler looks its event up in m_setsForTrigger and passes what it finds to the
 * dispatcher. Interval triggers go another way: their timer starts during registration, and its
 * tick searches the configuration's sets itself. The handlers built here hold the manager weakly
 * and do nothing once it is gone, whereas interval ticks do not need it.
 */
#include "Application/Actions/ActionSetManager.h"

#include "Application/Actions/ActionDispatcher.h"
#include "Application/Actions/LaunchedApplicationsWatcher.h"
#include "Application/Core/SlideNavigationNotifications.h"
#include "Application/Extensions/RegexMatching.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "Configuration/Sections/Configuration.h"
#include "Notifier/Observer.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vestril::app {

namespace {

constexpr double defaultIntervalSeconds = 5.0;

// Compares whole triggers, payload included: for an interval trigger the interval text has to be
// equal too.
bool carries(const config::TriggeredActionSetItem& item, const config::ActionTrigger& trigger) {
    const auto triggers = item.triggers->rawValue();
    return std::find(triggers.begin(), triggers.end(), trigger) != triggers.end();
}

} // namespace

// Converts seconds to whole milliseconds for QTimer: 0.25 gives 250, and 0.0001 rounds to 0 and is
// raised to 1. The limit is applied while the value is still a double, since converting one beyond
// int's range is undefined; 1e10 seconds therefore becomes 2147483647 ms, about 24.8 days. The
// argument must not be NaN, which intervalSeconds() filters out.
int timerInterval(double seconds) {
    constexpr double longest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::round(seconds * 1000.0), 1.0, longest));
}

std::optional<double> intervalSeconds(const std::string& intervalText) {
    // strtof would skip leading white space and accept " 3", so such text is turned down first and
    // gets the 5 seconds. The cast is needed because isspace is undefined for negative char
    // values.
    if (intervalText.empty() || std::isspace(static_cast<unsigned char>(intervalText.front())) != 0) {
        return defaultIntervalSeconds;
    }
    // The C locale's reading, whatever the process's locale: a "." is the decimal point.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale switches the calling thread only. The previous locale is put back right after the
    // reading, before any of the returns below.
    const locale_t previous = uselocale(cLocale);
    char* end = nullptr;
    const float value = std::strtof(intervalText.c_str(), &end);
    uselocale(previous);
    // The whole text must have been read: "2.5" passes, while "10s" stops at the "s" and gives the
    // default of 5 seconds.
    if (end != intervalText.c_str() + intervalText.size()) {
        return defaultIntervalSeconds;
    }
    // An infinite interval ("inf", or a number too large for the reading, such as 1e308) never
    // elapses, and neither does one that is no number at all ("nan").
    if (std::isnan(value) || value == std::numeric_limits<float>::infinity()) {
        return std::nullopt;
    }
    // A timer of no interval would fire without pause: zero and negative intervals count as no
    // number.
    if (value <= 0) {
        // "-inf" ends up here as well, because the check above catches positive infinity only.
        return defaultIntervalSeconds;
    }
    // Widening keeps the float's error: "0.1" becomes about 0.1000000015, which timerInterval()
    // still rounds to 100 ms.
    return static_cast<double>(value);
}

ActionSetManager::Dependencies
ActionSetManager::Dependencies::standard(CurrentConfiguration& current,
                                         std::shared_ptr<ActionDispatcherProtocol> dispatcher,
                                         std::function<void()> raiseTerminationFlag,
                                         NotificationCenter& notificationCenter, ContentManager& store) {
    // The values are matched to the fields by position, so their order here has to follow the
    // declaration order in Dependencies.
    Dependencies dependencies{
        std::move(dispatcher),
        Config<std::vector<config::TriggeredActionSetItem>>(
            [](const config::Configuration& configuration) { return configuration.actionSets; }, current),
        std::move(raiseTerminationFlag),
        &notificationCenter,
        &store,
        [](double seconds, std::function<void()> tick) {
            // Never stopped: it fires until the process ends.
            auto* timer = new QTimer(QCoreApplication::instance());
            // Qt's default coarse timers may be off by about 5 percent of the interval; the
            // precise type aims at milliseconds.
            timer->setTimerType(Qt::PreciseTimer);
            // The timer is also the connection's context object, so the tick runs in the timer's
            // thread and is disconnected when the timer is destroyed with the application object.
            QObject::connect(timer, &QTimer::timeout, timer, std::move(tick));
            timer->start(timerInterval(seconds));
        },
        [](std::function<void(const CustomTriggerResult&)> handler) -> Subscription {
            return std::shared_ptr<notifier::Observer<notifier::CustomTrigger>>(
                notifier::Observer<notifier::CustomTrigger>::customTrigger(std::move(handler)));
        },
        [](std::function<void(const std::vector<std::optional<std::string>>&)> handler) -> Subscription {
            return LaunchedApplicationsWatcher::start(std::move(handler));
        }};
    return dependencies;
}

// The other two members are built from m_dependencies, not from the moved-from parameter, so
// m_dependencies has to be declared before them. The store is dereferenced here and must not be
// null.
ActionSetManager::ActionSetManager(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)), m_contentVariables(*m_dependencies.store),
      m_setsForTrigger(m_dependencies.actionSets) {}

std::shared_ptr<ActionSetManager>
ActionSetManager::create(const std::vector<config::TriggeredActionSetItem>& actionSets,
                         Dependencies dependencies) {
    platform::assertMainThread();
    std::shared_ptr<ActionSetManager> manager(new ActionSetManager(std::move(dependencies)));
    // Registration comes before any source is connected, so the first event already finds its
    // sets, and the check for launch sets below sees the filled list.
    for (const auto& item : actionSets) {
        manager->registerActionSet(item);
    }
    const std::weak_ptr<ActionSetManager> weakManager = manager;
    // Watching launches reads every process's files: only worth it when a set waits for one.
    if (manager->m_dependencies.observeLaunchedApplications && !manager->m_setsForTrigger.appLaunch.empty()) {
        // The manager keeps this subscription, so the handler gets a weak pointer: a strong one
        // would make the manager own itself through its own handler.
        manager->m_observation = manager->m_dependencies.observeLaunchedApplications(
            [weakManager](const std::vector<std::optional<std::string>>& applications) {
                if (const auto strong = weakManager.lock()) {
                    strong->runningApplicationsDidChange(applications);
                }
            });
    }
    // Cannot move into the constructor: weak_from_this() gives an empty pointer until a shared_ptr
    // owns the manager, and the handlers would then never reach it.
    manager->setupNotifications();
    // The observer is set before subscribing, so that a change reported straight away has
    // somewhere to go.
    manager->m_contentVariables.setObserver(manager);
    manager->m_contentVariables.subscribe();
    return manager;
}

// Files the item once for each of its triggers, so a set with a next-button and a custom trigger
// stands in both lists. A button trigger listed twice files the set twice, and one click then
// dispatches it twice.
void ActionSetManager::registerActionSet(const config::TriggeredActionSetItem& item) {
    for (const auto& trigger : item.triggers->rawValue()) {
        std::visit(
            [this, &item](const auto& payload) {
                using Case = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<Case, config::ActionTrigger::Termination>) {
                    // Termination sets are not filed here: the flag only makes known that at least
                    // one exists.
                    if (m_dependencies.raiseTerminationFlag) {
                        m_dependencies.raiseTerminationFlag();
                    }
                } else if constexpr (std::is_same_v<Case, config::ActionTrigger::PreviousButtonClick>) {
                    m_setsForTrigger.previousButtonClick.emplace_back(item);
                } else if constexpr (std::is_same_v<Case, config::ActionTrigger::NextButtonClick>) {
                    m_setsForTrigger.nextButtonClick.emplace_back(item);
                } else if constexpr (std::is_same_v<Case, config::ActionTrigger::VariableUpdate>) {
                    m_setsForTrigger.variableUpdate[payload.name].emplace_back(item);
                } else if constexpr (std::is_same_v<Case, config::ActionTrigger::AppLaunch>) {
                    // Each trigger's expression is an entry of its own.
                    m_setsForTrigger.appLaunch.emplace_back(payload.expression, ActionSets{ActionSet(item)});
                } else if constexpr (std::is_same_v<Case, config::ActionTrigger::EverySecond>) {
                    // Checked before the line below creates the entry, so an interval gets one
                    // timer however many sets use it. The key is the text, not the number: "5" and
                    // "5.0" start two timers. An interval that can never elapse gets its entry
                    // too, which limits its warning to one.
                    if (m_setsForTrigger.everySecond.count(payload.interval) == 0) {
                        startIntervalTimer(payload.interval);
                    }
                    m_setsForTrigger.everySecond[payload.interval].emplace_back(item);
                } else if constexpr (std::is_same_v<Case, config::ActionTrigger::Custom>) {
                    m_setsForTrigger.customNames[payload.name].emplace_back(item);
                }
                // Launch sets are run by the launch service.
            },
            trigger.triggerCase());
    }
}

void ActionSetManager::startIntervalTimer(const std::string& interval) {
    const std::optional<double> seconds = intervalSeconds(interval);
    if (!seconds) {
        log().warning("The interval of the trigger 'Every(" + interval +
                      ")' is no finite number of seconds: its action sets never run on it.");
        return;
    }
    if (!m_dependencies.scheduleRepeating) {
        return;
    }
    // The tick holds the configuration's sets and the text, not the manager.
    m_dependencies.scheduleRepeating(*seconds, [actionSets = m_setsForTrigger.actionSets,
                                                dispatcher = m_dependencies.dispatcher, interval] {
        const config::ActionTrigger trigger(config::ActionTrigger::EverySecond{interval});
        // The sets are asked for at each tick instead of being taken from the everySecond lists,
        // which serve registration only to tell whether a timer was already started.
        for (auto& item : actionSets.wrappedValue()) {
            if (carries(item, trigger)) {
                dispatcher->dispatch(ActionSet(std::move(item)));
            }
        }
    });
}

void ActionSetManager::setupNotifications() {
    // The observers built below are stored in the manager, so their handlers hold it weakly for
    // the same reason as the launch handler.
    const std::weak_ptr<ActionSetManager> weakManager = weak_from_this();
    auto& center = *m_dependencies.notificationCenter;
    m_observers.emplace_back(
        std::string(notifications::willNavigateToPreviousSlide),
        [weakManager](const AppNotification&) {
            if (const auto manager = weakManager.lock()) {
                manager->dispatchAll(manager->m_setsForTrigger.previousButtonClick);
            }
        },
        center);
    m_observers.emplace_back(
        std::string(notifications::willNavigateToNextSlide),
        [weakManager](const AppNotification&) {
            if (const auto manager = weakManager.lock()) {
                manager->dispatchAll(manager->m_setsForTrigger.nextButtonClick);
            }
        },
        center);
    if (m_dependencies.observeCustomTriggers) {
        m_customTriggerObserver =
            m_dependencies.observeCustomTriggers([weakManager](const CustomTriggerResult& result) {
                if (const auto manager = weakManager.lock()) {
                    manager->customTriggerReceived(result);
                }
            });
    }
}

// Dispatches in the order of registration and without a completion: nothing here waits for one set
// before handing over the next.
void ActionSetManager::dispatchAll(const ActionSets& sets) const {
    for (const auto& set : sets) {
        m_dependencies.dispatcher->dispatch(set);
    }
}

void ActionSetManager::customTriggerReceived(const CustomTriggerResult& result) {
    // A failed result carries no trigger name, so there is nothing to look up; the error is logged
    // and no set runs.
    if (!result) {
        log().warning("Received custom trigger but encountered an error. " +
                      result.error().description().toStdString());
        return;
    }
    const std::string name = result->name.toStdString();
    Logger::info(LogSubject::actions, "Received custom trigger '" + name + "'");
    dispatchSetsFor(name);
}

void ActionSetManager::dispatchSetsFor(const std::string& customTrigger) {
    // Uses find() because the subscript operator would add an empty entry for an unknown name,
    // which would then count as registered.
    const auto found = m_setsForTrigger.customNames.find(customTrigger);
    if (found != m_setsForTrigger.customNames.end()) {
        dispatchAll(found->second);
        return;
    }
    std::string registered;
    for (const auto& [name, sets] : m_setsForTrigger.customNames) {
        // The separator goes in front of each name but the first: a and b give "a,b", and no names
        // give an empty list.
        registered += (registered.empty() ? "" : ",") + name;
    }
    log().warning("Trying to execute Action sets for trigger '" + customTrigger +
                  "' although the trigger is not registered.\nRegistered triggers: " + registered);
}

// Only the name decides. The two values are not read, so a reported change dispatches the sets
// even if both are equal.
void ActionSetManager::contentDidChange(const std::string& name, const std::optional<std::string>&,
                                        const std::string&) {
    const auto found = m_setsForTrigger.variableUpdate.find(name);
    if (found != m_setsForTrigger.variableUpdate.end()) {
        dispatchAll(found->second);
    }
}

void ActionSetManager::runningApplicationsDidChange(
    const std::vector<std::optional<std::string>>& newApplications) {
    for (const auto& identifier : newApplications) {
        if (!identifier) {
            continue;
        }
        // Each identifier is tested against every entry without stopping at the first match. A set
        // filed under two expressions that both match is therefore dispatched twice for one
        // application.
        for (const auto& [expression, sets] : m_setsForTrigger.appLaunch) {
            if (matchesEntirely(expression.regex(), *identifier)) {
                dispatchAll(sets);
            }
        }
    }
}

} // namespace vestril::app

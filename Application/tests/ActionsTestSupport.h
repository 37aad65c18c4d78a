#pragma once

#include "Application/Actions/ActionEnvironment.h"
#include "Application/Actions/Dispatchable.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Actions/ActionSetItem.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app::test {

// Conditions over the variable FLAG, which every fixture holds as "off".
inline const std::string falseCondition = "FLAG == 'on'";
inline const std::string trueCondition = "FLAG == 'off'";

// The variables the tests' actions and conditions name, declared as the configuration requires.
inline constexpr const char* actionTestVariables =
    "<key>General</key><dict><key>Variables</key><dict><key>FLAG</key><string>off</string><key>NAME</key>"
    "<string>x</string><key>WHO</key><string>x</string><key>CODE</key><string>x</string><key>STEP</key>"
    "<string>x</string><key>UNKNOWN</key><string>x</string><key>MISSING</key><string>x</string>"
    "<key>SECRET</key><string>x</string><key>TARGET</key><string>x</string></dict></dict>";

// The entries of the "ActionSets" array in a configuration of one slide.
inline std::shared_ptr<const config::LoadedConfiguration> configurationWithSets(const std::string& setsXml,
                                                                                int slides = 1) {
    std::string slideList;
    for (int index = 0; index < slides; ++index) {
        slideList += "<dict><key>Containers</key><array/></dict>";
    }
    const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                             "<key>Window</key><dict><key>OnScreen</key><string>Simple</string></dict>" +
                             std::string(actionTestVariables) + "<key>Slides</key><array>" + slideList +
                             "</array><key>ActionSets</key><array>" + setsXml + "</array></dict></plist>";
    auto loaded = config::loadConfigurationFromBytes(file);
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().description());
    return loaded ? *loaded : nullptr;
}

// One set of the given type, triggers and action dictionaries (their inner XML).
inline std::string actionSetXml(const std::string& type, const std::vector<std::string>& triggers,
                                const std::vector<std::string>& actions, const std::string& extraKeys = {}) {
    std::string xml = "<dict><key>Type</key><string>" + type + "</string><key>Triggers</key><array>";
    for (const auto& trigger : triggers) {
        xml += "<string>" + trigger + "</string>";
    }
    xml += "</array><key>Actions</key><array>";
    for (const auto& action : actions) {
        xml += "<dict>" + action + "</dict>";
    }
    return xml + "</array>" + extraKeys + "</dict>";
}

// A variables store and a configuration of the test's own, read with the placeholder filler, and
// an action environment over them that a test fills with fakes.
class ActionsFixture {
public:
    ActionsFixture() {
        current.setFillers({std::make_shared<PlaceholderPlugin>(store)});
        store.setVariable("FLAG", "off", VariableLogging::silent);
        environment->store = &store;
        environment->current = &current;
    }

    // Loads the sets; the first action of the first set, for tests of one action.
    std::vector<config::TriggeredActionSetItem> load(const std::string& setsXml, int slides = 1) {
        auto loaded = configurationWithSets(setsXml, slides);
        if (!loaded) {
            return {};
        }
        current.replace(loaded);
        return loaded->configuration().actionSets;
    }
    config::ActionItem actionItem(const std::string& actionXml, const std::string& condition = {}) {
        const std::string conditionKey =
            condition.empty() ? std::string() : "<key>Condition</key><string>" + condition + "</string>";
        const auto sets = load(actionSetXml("Chained", {"Launch"}, {actionXml + conditionKey}));
        return sets.at(0).actions->rawValue().at(0);
    }

    std::shared_ptr<const ActionEnvironment> shared() const { return environment; }

    ContentManager store;
    CurrentConfiguration current;
    std::shared_ptr<ActionEnvironment> environment = std::make_shared<ActionEnvironment>();
};

// The outcomes an action reported, waited for from any thread.
class Reports {
public:
    Dispatchable::SuccessCompletion completion() {
        return [this](bool success) {
            std::lock_guard lock(m_mutex);
            m_values.push_back(success);
            m_changed.notify_all();
        };
    }
    // Waits for that many reports, at most a few seconds.
    std::vector<bool> wait(std::size_t count = 1) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_values.size() >= count; });
        return m_values;
    }
    std::vector<bool> values() const {
        std::lock_guard lock(m_mutex);
        return m_values;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_values;
};

// Starts the action with a completion that records its reports.
inline void run(Dispatchable& action, Reports& reports) {
    action.setSuccessCompletionBlock(reports.completion());
    action.execute();
}

} // namespace vestril::app::test

/*
 * Follows variables from a configuration file into the ContentManager and on to the code that
 * reads them: conditions, placeholder texts and the wrappers Config, ConfigPart, Monitoring and
 * Trigger. The tests build a small file with fileWith, decode it and put the result into a
 * CurrentConfiguration, whose snapshots are shared and replaced as a whole on a reload. The store
 * is separate from it, so a test that needs variable values writes them there or registers them
 * from the configuration. Each test makes its own store, and log lines are caught by a LogRecorder
 * created just before the step of interest.
 */
#include "Application/Logging/LogSubject.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/ConfigurationVariables.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/FieldWrappers.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/VariablesTestSupport.h"
#include "Configuration/Coding/ConfigurationUrl.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vestril::app {
namespace {

using config::ParsedCondition;
using test::ContentChange;

// A named variable using another, a named condition over a declared variable, and an action
// that declares STATE; the completion script path reads COMPANY.
std::string fileWith(const std::string& company, const std::string& condition) {
    // Company and condition are put into the XML unescaped, so a condition with "&&" would have to
    // be passed in escaped form.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
           "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>"
           "<key>General</key><dict><key>Variables</key><dict>"
           "<key>COMPANY</key><string>" +
           company +
           "</string><key>GREETING</key><string>Hello ${COMPANY}</string></dict></dict>"
           "<key>Conditions</key><dict><key>READY</key><string>" +
           condition +
           "</string></dict>"
           "<key>AppTermination</key><dict><key>CompleteInstallationScriptPath</key>"
           "<string>/opt/${COMPANY}/done.sh</string></dict>"
           "<key>ActionSets</key><array><dict><key>Type</key><string>Parallel</string>"
           "<key>Triggers</key><array><string>Launch</string></array><key>Actions</key><array><dict>"
           "<key>Type</key><string>ExecuteCommand</string><key>Command</key><string>true</string>"
           "<key>Variable</key><string>STATE</string></dict></array></dict></array>"
           "</dict></plist>";
}

std::shared_ptr<const config::LoadedConfiguration> load(const std::string& company,
                                                        const std::string& condition = "STATE == 'go'") {
    // A file that does not decode is recorded as a failure and gives null, because ASSERT cannot
    // be used in a function that returns a value. Callers that go on to dereference the result
    // check it first.
    auto loaded = config::loadConfigurationFromBytes(fileWith(company, condition));
    if (!loaded)
        ADD_FAILURE() << loaded.error().description();
    return loaded ? *loaded : nullptr;
}

// The file decoded again, as a reload gives it.
ReloadedConfiguration readAgain(const std::filesystem::path& file) {
    // Turns the loader's error into plain text, the form in which reloadConfiguration takes a
    // failed reading.
    auto loaded = config::loadConfiguration(file);
    if (!loaded)
        return failure(loaded.error().description());
    return std::move(*loaded);
}

std::string variablesLine(const std::string& text) {
    return std::string(emoji(LogSubject::variables)) + " " + text;
}

TEST(ConfigurationVariablesTest, StartWritesNamedVariablesAsWrittenAndEmptiesDeclaredPlaceholders) {
    const auto configuration = load("Acme");
    ASSERT_TRUE(configuration);
    test::LogRecorder recorder;
    ContentManager store;
    // Named variables are stored as written, so GREETING still holds "${COMPANY}" and is filled
    // only when it is read. USER_NAME and OS_VERSION stand in the store as empty texts although
    // this file gives them no value.
    registerConfigurationVariables(*configuration, store);

    const auto variables = store.variables();
    EXPECT_EQ(variables.at("COMPANY"), "Acme");
    EXPECT_EQ(variables.at("GREETING"), "Hello ${COMPANY}");
    EXPECT_EQ(variables.at("USER_NAME"), "");
    EXPECT_EQ(variables.at("OS_VERSION"), "");
    // Declared, but no built-in placeholder: not there until something writes it.
    EXPECT_FALSE(variables.contains("STATE"));

    // Only the texts of the entries are compared, not their levels. The emptied placeholders must
    // leave no line, so exactly the two named variables appear.
    std::vector<std::string> lines;
    for (const auto& entry : recorder.entries())
        lines.push_back(entry.second);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  variablesLine("Successfully added a new variable [ COMPANY: 'Acme' ]"),
                  variablesLine("Successfully added a new variable [ GREETING: 'Hello ${COMPANY}' ]")}));
}

TEST(ConfigurationVariablesTest, ResetEmptiesDeclaredVariablesButLeavesPlaceholdersAndNamedOnes) {
    ContentManager store;
    // One variable for each outcome: STATE is emptied, EMPTY is empty already, USER_NAME is in the
    // list but is a built-in placeholder and keeps "ann", and COMPANY is not in the list at all.
    store.setVariable("STATE", "go", VariableLogging::silent);
    store.setVariable("EMPTY", "", VariableLogging::silent);
    store.setVariable("USER_NAME", "ann", VariableLogging::silent);
    store.setVariable("COMPANY", "Acme", VariableLogging::silent);
    auto observer = std::make_shared<test::RecordingObserver>();
    // Subscribed only after the four values are set, so that the recorded changes are those of the
    // reset.
    Content handle(store);
    handle.setObserver(observer);
    handle.subscribe();
    test::LogRecorder recorder;

    resetConfigurationVariables({"STATE", "EMPTY", "USER_NAME"}, store);

    EXPECT_EQ(
        store.variables(),
        (config::VariableTable{{"COMPANY", "Acme"}, {"EMPTY", ""}, {"STATE", ""}, {"USER_NAME", "ann"}}));
    // A change holds the name, the old and the new value. EMPTY goes from empty to empty, which is
    // no change and must not be reported.
    EXPECT_EQ(observer->changes(), (std::vector<ContentChange>{{"STATE", "go", ""}}));
    EXPECT_TRUE(recorder.entries().empty());
}

TEST(ConfigurationVariablesTest, ReloadSwapsOnlyADecodedFileAndResetsTheNowCurrentDeclaredNames) {
    platform::test::TemporaryFolder folder;
    const auto file = folder.path() / "Vestril.plist";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before readAgain opens the file. Opening it also drops the former content.
    const auto write = [&file](const std::string& text) { std::ofstream(file) << text; };
    CurrentConfiguration current;
    ContentManager store;
    write(fileWith("Acme", "STATE == 'go'"));
    ASSERT_TRUE(reloadConfiguration(readAgain(file), false, current, store));
    // Held through the rest of the test, both to see that a failed reload leaves the same object
    // in place and to see that a successful one does not alter it.
    const auto first = current.snapshot();
    store.setVariable("STATE", "go", VariableLogging::silent);
    test::LogRecorder recorder;

    // Well-formed XML, but its root is an array where a configuration needs a dictionary, so
    // decoding fails.
    write("<plist version=\"1.0\"><array/></plist>");
    // The second argument asks for a reset of the declared variables, and it happens even though
    // the file is refused. The names then come from the configuration that stayed current, which
    // declares STATE, so "go" becomes empty.
    EXPECT_FALSE(reloadConfiguration(readAgain(file), true, current, store));
    EXPECT_EQ(current.snapshot(), first);
    EXPECT_EQ(store.variables().at("STATE"), "");
    ASSERT_EQ(recorder.entries().size(), 1u);
    EXPECT_EQ(recorder.entries()[0].first, platform::LogLevel::error);

    store.setVariable("STATE", "go", VariableLogging::silent);
    write(fileWith("Other", "STATE == 'go'"));
    // Without the reset, STATE keeps its "go" although the configuration is swapped.
    EXPECT_TRUE(reloadConfiguration(readAgain(file), false, current, store));
    EXPECT_EQ(current.snapshot()->variables().models().at("COMPANY"), "Other");
    EXPECT_EQ(first->variables().models().at("COMPANY"), "Acme");
    EXPECT_EQ(store.variables().at("STATE"), "go");
}

TEST(ConditionEvaluationTest, NamedConditionsStandAsBooleanVariables) {
    CurrentConfiguration current;
    current.replace(load("Acme"));
    ContentManager store;
    // One condition uses READY and the other does not. Both must fail while STATE is undefined,
    // since the named conditions are worked out before the condition itself is looked at.
    const auto usesReady = ParsedCondition::parse("READY && COMPANY == 'Acme'");
    const auto ignoresReady = ParsedCondition::parse("COMPANY == 'Acme'");
    store.setVariable("COMPANY", "Acme", VariableLogging::silent);

    // A named condition that cannot be evaluated fails every condition.
    for (const auto* condition : {&usesReady, &ignoresReady}) {
        // Caught by hand rather than with EXPECT_THROW, because the message has to name the
        // variable that is lacking.
        try {
            evaluateCondition(*condition, store, current);
            ADD_FAILURE() << condition->text() << " was evaluated";
        } catch (const config::ConditionError& error) {
            EXPECT_EQ(error.message(), "Undefined variable: STATE.");
        }
    }

    // With STATE at "go", READY is true and COMPANY matches, so the whole condition holds.
    store.setVariable("STATE", "go", VariableLogging::silent);
    EXPECT_TRUE(evaluateCondition(usesReady, store, current));
    // A variable of the same name is hidden by the named condition.
    store.setVariable("READY", "false", VariableLogging::silent);
    EXPECT_TRUE(evaluateCondition(usesReady, store, current));
    store.setVariable("STATE", "wait", VariableLogging::silent);
    EXPECT_FALSE(evaluateCondition(usesReady, store, current));

    // After a reload the new named conditions apply.
    current.replace(load("Acme", "STATE == 'wait'"));
    // The store has not changed since the last check. STATE is still "wait", but READY now means
    // STATE == 'wait', so the same parsed condition turns true.
    EXPECT_TRUE(evaluateCondition(usesReady, store, current));
}

TEST(PlaceholderPluginTest, FillsTextsAndAddressesAndLeavesTheUnfillableAsWritten) {
    ContentManager store;
    store.setVariable("COMPANY", "Acme", VariableLogging::silent);
    // A value that itself holds a placeholder: "${GREETING}!" becomes "Hello ${COMPANY}!" and then
    // "Hello Acme!", so filling must go on into the inserted text.
    store.setVariable("GREETING", "Hello ${COMPANY}", VariableLogging::silent);
    store.setVariable("HOST", "corvane.example", VariableLogging::silent);
    const PlaceholderPlugin plugin(store);
    test::LogRecorder recorder;

    EXPECT_EQ(plugin.processText("${GREETING}!"), "Hello Acme!");
    EXPECT_EQ(
        plugin.processAddress(config::urlFromConfigurationText("https://${HOST}/welcome")).absoluteString(),
        "https://corvane.example/welcome");
    EXPECT_TRUE(recorder.entries().empty());

    // An unknown name stays in the text as written and is reported in a single warning that names
    // it; the successful fillings above leave no entry.
    EXPECT_EQ(plugin.processText("Hi ${NOBODY}"), "Hi ${NOBODY}");
    const auto entries = recorder.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, platform::LogLevel::warning);
    EXPECT_NE(entries[0].second.find("NOBODY"), std::string::npos) << entries[0].second;
}

TEST(ConfigTest, ReadsTheCurrentSnapshotThroughTheFillersUnlessOverridden) {
    test::LogRecorder recorder;
    CurrentConfiguration current;
    ContentManager store;
    current.setFillers({std::make_shared<PlaceholderPlugin>(store)});
    // This reader takes the fillers as a second argument, because the path holds a placeholder.
    // The reader of the overridden one further down takes the configuration alone, and Config
    // accepts both forms.
    const Config<std::optional<std::string>> script(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.appTermination.completeInstallationScriptPath->wrappedValue(fillers);
        },
        current);
    // Without a configuration there is nothing to read, and that counts as an error in the order
    // of calls, not as an empty value.
    EXPECT_THROW(script.wrappedValue(), std::logic_error);

    current.replace(load("Acme"));
    // The filler looks COMPANY up in the store, not in the configuration, so the variables must be
    // registered before the path can be filled.
    registerConfigurationVariables(*current.snapshot(), store);
    EXPECT_EQ(script.wrappedValue(), "/opt/Acme/done.sh");

    // A reader keeps the snapshot it took; the next read sees the reload.
    const auto held = current.snapshot();
    current.replace(load("Other"));
    // Both files hold the same path with "${COMPANY}", so its text follows the store. The new
    // value is therefore written there as well as the configuration being replaced.
    store.setVariable("COMPANY", "Other", VariableLogging::silent);
    EXPECT_EQ(held->variables().models().at("COMPANY"), "Acme");
    EXPECT_EQ(script.wrappedValue(), "/opt/Other/done.sh");

    Config<std::optional<std::string>> overridden(
        [](const config::Configuration&) -> std::optional<std::string> { return "from the file"; }, current);
    // The override wins over the reader's "from the file", though a configuration is present.
    overridden.overrideValue = "/usr/local/bin/finish";
    EXPECT_EQ(overridden.wrappedValue(), "/usr/local/bin/finish");
}

TEST(ConfigPartTest, ReadsThePartWhereTheCurrentSnapshotHoldsItAndKeepsThatSnapshot) {
    CurrentConfiguration current;
    // The return type is spelled out as a reference. Left to deduction, the lambda would return a
    // copy, and the address compared below would not be that of the list in the configuration.
    const ConfigPart<std::vector<config::TriggeredActionSetItem>> sets(
        [](const config::Configuration& configuration) -> const std::vector<config::TriggeredActionSetItem>& {
            return configuration.actionSets;
        },
        current);
    EXPECT_THROW(sets.wrappedValue(), std::logic_error);

    current.replace(load("Acme"));
    const auto first = sets.wrappedValue();
    EXPECT_EQ(first.get(), &current.snapshot()->configuration().actionSets) << "read in place, not copied";
    ASSERT_EQ(first->size(), 1u);

    // The part read before a reload stays whole while it is held; the next read sees the reload.
    std::weak_ptr<const config::LoadedConfiguration> replaced = current.snapshot();
    current.replace(load("Other"));
    EXPECT_FALSE(replaced.expired());
    EXPECT_EQ(first->size(), 1u);
    EXPECT_EQ(sets.wrappedValue().get(), &current.snapshot()->configuration().actionSets);
    // As first keeps the old list alive, the new one cannot have been given the same address,
    // which makes this comparison reliable.
    EXPECT_NE(sets.wrappedValue().get(), first.get());
}

struct FakeMonitorManager {
    std::vector<std::string> appMonitors;
};

TEST(MonitoringTest, GivesTheDefaultUntilTheManagerExists) {
    std::shared_ptr<const FakeMonitorManager> manager;
    // The first function finds the manager, the second reads the value from it, and the last
    // argument is the default. The manager is captured by reference, so the one assigned later is
    // found without building the wrapper again.
    Monitoring<FakeMonitorManager, std::vector<std::string>> appMonitors(
        [&manager] { return manager; }, [](const FakeMonitorManager& live) { return live.appMonitors; }, {});
    EXPECT_TRUE(appMonitors.wrappedValue().empty());
    manager = std::make_shared<FakeMonitorManager>(FakeMonitorManager{{"Slack", "Zoom"}});
    EXPECT_EQ(appMonitors.wrappedValue(), (std::vector<std::string>{"Slack", "Zoom"}));
    // The override applies even while a manager is there.
    appMonitors.overrideValue = std::vector<std::string>{"Fixed"};
    EXPECT_EQ(appMonitors.wrappedValue(), std::vector<std::string>{"Fixed"});
}

struct FakeTriggerHandler {
    std::string name;
};

TEST(TriggerTest, GivesTheOverrideElseTheLiveHandlerWhichMayBeAbsent) {
    std::shared_ptr<FakeTriggerHandler> live;
    // The handler is looked up at each reading and comes back as the same shared object, or null
    // while there is none, so callers have to check before using it.
    Trigger<FakeTriggerHandler> trigger([&live] { return live; });
    EXPECT_EQ(trigger.wrappedValue(), nullptr);
    live = std::make_shared<FakeTriggerHandler>(FakeTriggerHandler{"sets"});
    EXPECT_EQ(trigger.wrappedValue(), live);
    trigger.overrideValue = std::make_shared<FakeTriggerHandler>(FakeTriggerHandler{"override"});
    EXPECT_EQ(trigger.wrappedValue()->name, "override");
}

} // namespace
} // namespace vestril::app

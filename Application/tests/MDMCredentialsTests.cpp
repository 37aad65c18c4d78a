/*
 * Tests the way of credentials at launch: from the command line into the keychain, back out
 * together with those already kept there, and on to the request manager. The manager is set up
 * once with the command line's values and again after the read-back. A fake keychain answers at
 * once and records its calls, so their exact order can be compared, while a LogRecorder collects
 * the lines logged on the way. Further tests check that no value gets into the log and that the
 * arguments holding them are masked in the process list.
 */
#include "Application/Core/ProcessArguments.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Requests/APIRequestManager.h"
#include "Application/Requests/CommandLineMasking.h"
#include "Application/Requests/CredentialsKeychain.h"
#include "Application/Requests/MDMCredentials.h"
#include "Application/Requests/RequestManagerAppDelegateService.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Foundation/tests/CaseNames.h"
#include "HelperClient/HelperRemote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vestril::app {
namespace {

using Credentials = MDMCredentials::Credentials;

// Takes the emoji from the application's own function, so another choice of symbol does not break
// these tests; LoggingTests.cpp spells the symbols out.
std::string credentialsLine(const std::string& message) {
    return std::string(emoji(LogSubject::credentials)) + " " + message;
}
std::string requestsLine(const std::string& message) {
    return std::string(emoji(LogSubject::apiRequests)) + " " + message;
}

// Items kept in memory, each call answered at once on the caller's thread, as a helper that
// replies before the caller goes on would.
class FakeKeychain : public CredentialsKeychain {
public:
    using Save = std::tuple<std::string, std::string, std::string>;

    // Records the attempt even if it is refused, but keeps the value only if it is accepted. The
    // completion runs after the lock is released: it may call the keychain again on the same
    // thread, which must not lock a std::mutex it already holds.
    void save(std::string value, std::string title, std::string description,
              commandline::HelperCompletion completion) override {
        {
            const std::lock_guard lock(m_mutex);
            m_calls.push_back("save " + title);
            m_saves.emplace_back(value, title, description);
            if (!refuseSaves) {
                m_items[title] = value;
            }
        }
        if (refuseSaves) {
            completion(failure(
                commandline::CommandLineError(commandline::CommandLineError::UnderlyingError{"disk full"})));
        } else {
            // Success is answered with an empty text, since a save has no value to give back.
            completion(std::string());
        }
    }

    // Copies the value out under the lock and answers without it, for the same reason as save(). A
    // title that is not held gives a failure; one held with an empty value still counts as found.
    void read(std::string title, commandline::HelperCompletion completion) override {
        std::optional<std::string> value;
        {
            const std::lock_guard lock(m_mutex);
            m_calls.push_back("read " + title);
            if (const auto found = m_items.find(title); found != m_items.end()) {
                value = found->second;
            }
        }
        if (value) {
            completion(*value);
        } else {
            completion(failure(commandline::CommandLineError(
                commandline::CommandLineError::UnderlyingError{"Unknown error"})));
        }
    }

    // Puts an item in place as if an earlier run had saved it. It adds nothing to calls() or
    // saves(), so those show only what the tested code did.
    void hold(const std::string& title, const std::string& value) {
        const std::lock_guard lock(m_mutex);
        m_items[title] = value;
    }
    // Returns a copy, so the caller can compare it without holding the lock.
    std::vector<std::string> calls() const {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<Save> saves() const {
        const std::lock_guard lock(m_mutex);
        return m_saves;
    }

    // Set it before the launch and leave it alone during one: save() reads it twice, and both
    // reads have to agree for the stored items to match the answer.
    bool refuseSaves = false;

private:
    // Mutable, so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_items;
    std::vector<std::string> m_calls;
    std::vector<Save> m_saves;
};

// One row of the table: the arguments, beginning with the program's name, and what has to be found
// in them. A password that is missing is no value, which differs from an empty one.
struct CommandLineCase {
    std::string description;
    std::vector<std::string> arguments;
    Credentials credentials;
    std::optional<std::string> password;
};

class CommandLineCredentialsTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineCredentialsTest, TakesTheValueAfterTheFirstExactOption) {
    const CommandLineCase& row = GetParam();
    const auto credentials = MDMCredentials::create(std::make_shared<FakeKeychain>());
    // Made before the arguments are read, because it holds only what is logged while it lives.
    test::LogRecorder recorder;
    credentials->readFromCommandLine(row.arguments);
    EXPECT_EQ(credentials->credentials(), row.credentials);
    EXPECT_EQ(credentials->password(), row.password);
    // Expects one line for each credential and none for the password: the first row has four
    // credentials and a password, and four lines.
    std::vector<std::string> expected;
    for (const auto& [type, value] : row.credentials) {
        expected.push_back(credentialsLine("Successfully retrieved '" + std::string(rawValue(type)) +
                                           "' credential from command line"));
    }
    EXPECT_EQ(test::messagesOf(recorder), expected);
}

// The row about exact options varies the number of dashes, the letter case and the ending, and
// none of these may match. In the last row -airwatchApiKey counts twice, as the value of
// -jamfBasicAuth and as the option before k, so an argument used as a value is still looked at as
// an option.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineCredentialsTest,
    testing::Values(
        CommandLineCase{"all four kinds and the keychain password",
                        {"Vestril", "-jamfBasicAuth", "j", "-jamfProBasicAuth", "p", "-airwatchBasicAuth",
                         "a", "-airwatchApiKey", "k", "--credentialsKeychainPassword", "pw"},
                        {{CredentialType::jamfBasicAuth, "j"},
                         {CredentialType::jamfProBasicAuth, "p"},
                         {CredentialType::airwatchBasicAuth, "a"},
                         {CredentialType::airwatchApiKey, "k"}},
                        "pw"},
        CommandLineCase{
            "an option given last has no value", {"Vestril", "-c", "Setup", "-jamfBasicAuth"}, {}, {}},
        CommandLineCase{"the password given last has no value",
                        {"Vestril", "-airwatchApiKey", "k", "--credentialsKeychainPassword"},
                        {{CredentialType::airwatchApiKey, "k"}},
                        {}},
        CommandLineCase{"a credential given twice takes its first value",
                        {"Vestril", "-jamfProBasicAuth", "first", "-jamfProBasicAuth", "second"},
                        {{CredentialType::jamfProBasicAuth, "first"}},
                        {}},
        CommandLineCase{"only exact options count",
                        {"Vestril", "--jamfBasicAuth", "a", "-jamfbasicauth", "b",
                         "-credentialsKeychainPassword", "c", "-jamfBasicAuthX", "d"},
                        {},
                        {}},
        CommandLineCase{
            "the value may look like an option",
            {"Vestril", "-jamfBasicAuth", "-airwatchApiKey", "k"},
            {{CredentialType::jamfBasicAuth, "-airwatchApiKey"}, {CredentialType::airwatchApiKey, "k"}},
            {}}),
    [](const testing::TestParamInfo<CommandLineCase>& row) {
        // GoogleTest wants names of letters, digits and underscores, while the descriptions
        // contain blanks.
        return testsupport::caseName(row.param.description);
    });

// Joins a request manager from APIRequestManager::create() with the fake keychain, both new for
// each test. store and current are declared before manager, because its creation uses them.
class RequestManagerServiceTest : public testing::Test {
protected:
    // Runs the service's launch step with these arguments.
    void launch(std::vector<std::string> arguments) {
        // The last entry, the function that hides the arguments, stays empty here; launchMasking
        // further down fills it. The service is gone when launch() returns, but the fake keychain
        // has answered every call by then, so a test can check the results at once.
        RequestManagerAppDelegateService service(
            {[arguments] { return arguments; }, [this] { return keychain; }, [this] { return manager; }, {}});
        service.applicationDidFinishLaunching(AppNotification{"applicationDidFinishLaunching"});
    }

    // Keeps the order and drops the other levels, so that a warning does not upset a comparison of
    // the whole list.
    std::vector<std::string> infoLines(const test::LogRecorder& recorder) const {
        std::vector<std::string> lines;
        for (const auto& [level, message] : recorder.entries()) {
            if (level == platform::LogLevel::info) {
                lines.push_back(message);
            }
        }
        return lines;
    }

    ContentManager store;
    // No configuration: no base address, so no device-management manager is built.
    CurrentConfiguration current;
    std::shared_ptr<APIRequestManager> manager = APIRequestManager::create(store, current);
    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
};

TEST_F(RequestManagerServiceTest, CommandLineCredentialsAreSavedReadBackWithTheOthersAndSetUpTwice) {
    keychain->hold("jamfBasicAuth", "kept");
    test::LogRecorder recorder;
    launch({"Vestril", "-jamfProBasicAuth", "secret"});
    // Only the credential from the command line is saved; the one already held is just read.
    EXPECT_EQ(keychain->saves(),
              (std::vector<FakeKeychain::Save>{{"secret", "jamfProBasicAuth", "Vestril MDM credential"}}));
    // The save comes before the reads, so the new value is among those read back. All four kinds
    // are asked for, although two of them are not held and get a failure.
    EXPECT_EQ(keychain->calls(), (std::vector<std::string>{"save jamfProBasicAuth", "read jamfBasicAuth",
                                                           "read jamfProBasicAuth", "read airwatchBasicAuth",
                                                           "read airwatchApiKey"}));
    // The first set-up knows only the Jamf Pro value from the command line. The second also has
    // the Jamf one from the keychain, so the Jamf Pro line appears twice below and the last line
    // counts 2.
    EXPECT_TRUE(manager->managersHaveBeenInitialized());
    // The keychain answered before the first set-up ran; the second still comes after it.
    EXPECT_EQ(infoLines(recorder),
              (std::vector<std::string>{
                  credentialsLine("Successfully retrieved 'jamfProBasicAuth' credential from command line"),
                  credentialsLine("Successfully saved/updated jamfProBasicAuth credential into the keychain"),
                  credentialsLine("Successfully retrieved 'jamfBasicAuth' credential from keychain"),
                  credentialsLine("Successfully retrieved 'jamfProBasicAuth' credential from keychain"),
                  requestsLine("Successfully retrieved Jamf Pro API credentials"),
                  requestsLine("Successfully initialized API manager with credentials from command line"),
                  requestsLine("Successfully retrieved Jamf API credentials"),
                  requestsLine("Successfully retrieved Jamf Pro API credentials"),
                  requestsLine("Successfully initialized API manager with some credentials (2)"),
              }));
}

// Airwatch needs both a basic credential and a key. Here the command line gives the first and the
// keychain the second, so only the second set-up can have the pair.
TEST_F(RequestManagerServiceTest, AnAirWatchCredentialAloneWaitsForTheKeyFromTheKeychain) {
    keychain->hold("airwatchApiKey", "key");
    test::LogRecorder recorder;
    launch({"Vestril", "-airwatchBasicAuth", "basic"});
    const auto lines = infoLines(recorder);
    const auto firstSetUp =
        std::find(lines.begin(), lines.end(),
                  requestsLine("Successfully initialized API manager with credentials from command line"));
    const auto airwatch = std::find(lines.begin(), lines.end(),
                                    requestsLine("Successfully retrieved Airwatch API credentials"));
    // Both lines must be there before their places are compared: if the Airwatch line were
    // missing, its iterator would be the end, and the comparison below would still hold.
    ASSERT_NE(firstSetUp, lines.end());
    ASSERT_NE(airwatch, lines.end());
    // std::find stops at the first match, so this also rules out an Airwatch line before the first
    // set-up has finished.
    EXPECT_LT(firstSetUp, airwatch);
    // The two are the basic credential that was just saved and the key that was held before.
    EXPECT_EQ(lines.back(), requestsLine("Successfully initialized API manager with some credentials (2)"));
}

TEST_F(RequestManagerServiceTest, WithoutCommandLineCredentialsTheKeychainAloneSetsUpTheManager) {
    keychain->hold("airwatchBasicAuth", "basic");
    test::LogRecorder recorder;
    launch({"Vestril", "-c", "Setup"});
    // No save comes first, as the command line gave nothing to keep.
    EXPECT_EQ(keychain->calls(), (std::vector<std::string>{"read jamfBasicAuth", "read jamfProBasicAuth",
                                                           "read airwatchBasicAuth", "read airwatchApiKey"}));
    // With nothing from the command line there is a single set-up, and its line names the keychain
    // instead of a count. The basic credential has no key beside it, so no line reports Airwatch
    // credentials.
    EXPECT_EQ(infoLines(recorder),
              (std::vector<std::string>{
                  credentialsLine("Successfully retrieved 'airwatchBasicAuth' credential from keychain"),
                  requestsLine("Successfully initialized API manager with credentials from keychain")}));
    EXPECT_TRUE(manager->managersHaveBeenInitialized());
    // The manager for direct requests exists although no configuration gives a base address.
    EXPECT_NE(manager->requestManager(config::MDMApi::directRequest), nullptr);
}

TEST_F(RequestManagerServiceTest, AFailedSaveIsLoggedAndTheReadBackStillRuns) {
    keychain->refuseSaves = true;
    test::LogRecorder recorder;
    launch({"Vestril", "-jamfBasicAuth", "secret"});
    // Builds the same error that the fake answers with, so the expected text follows any change in
    // the wording of description().
    const std::string reason =
        commandline::CommandLineError(commandline::CommandLineError::UnderlyingError{"disk full"})
            .description();
    // Entry 0 reports the credential found on the command line; the warning about the save comes
    // right after it. With fewer entries, at() throws and the test fails.
    EXPECT_EQ(
        recorder.entries().at(1),
        (test::LogRecorder::Entry{platform::LogLevel::warning,
                                  credentialsLine("Unable to save jamfBasicAuth credential. " + reason)}));
    // The refused value is not in the keychain, so the one credential counted here is the value
    // still known from the command line.
    EXPECT_EQ(infoLines(recorder).back(),
              requestsLine("Successfully initialized API manager with some credentials (1)"));
}

TEST_F(RequestManagerServiceTest, AHelperThatCannotBeReachedStillEndsTheReadBack) {
    // Nothing listens at this path, so the calls fail on the way to the helper. Here the keychain
    // is the one that talks to a helper, not the fake.
    commandline::HelperRemote remote({"/nonexistent/vestril-helper.sock", nullptr, nullptr});
    test::LogRecorder recorder;
    RequestManagerAppDelegateService service(
        {[] {
             return std::vector<std::string>{"Vestril", "-jamfBasicAuth", "j"};
         },
         [&remote] { return CredentialsKeychain::helper(remote); },
         [this] { return manager; },
         {}});
    service.applicationDidFinishLaunching(AppNotification{"applicationDidFinishLaunching"});
    const auto messages = test::messagesOf(recorder);
    EXPECT_TRUE(manager->managersHaveBeenInitialized());
    // Asserted, because back() on an empty vector is undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              requestsLine("Successfully initialized API manager with some credentials (1)"));
    // Compares only the beginning, as the reason after it depends on how the connection failed.
    // The count of 1 shows that the failed save is reported, and not repeated.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& message) {
                                return message.starts_with(
                                    credentialsLine("Unable to save jamfBasicAuth credential. "));
                            }),
              1);
}

TEST(MDMCredentialsTest, NoCredentialValueReachesTheLog) {
    const auto keychain = std::make_shared<FakeKeychain>();
    // The three secrets are odd enough not to turn up in a message by chance. This one takes the
    // way through the keychain, the other two come from the command line.
    keychain->hold("airwatchApiKey", "K3Y-V4LU3");
    ContentManager store;
    CurrentConfiguration current;
    const auto manager = APIRequestManager::create(store, current);
    test::LogRecorder recorder;
    RequestManagerAppDelegateService service({[] {
                                                  return std::vector<std::string>{
                                                      "Vestril", "-jamfBasicAuth", "B4S1C-V4LU3",
                                                      "--credentialsKeychainPassword", "P4SSW0RD"};
                                              },
                                              [keychain] { return keychain; },
                                              [manager] { return manager; },
                                              {}});
    service.applicationDidFinishLaunching(AppNotification{"applicationDidFinishLaunching"});
    // Goes through the entries of every level, since a value must not show up in a debug line
    // either.
    for (const auto& [level, message] : recorder.entries()) {
        for (const std::string secret : {"B4S1C-V4LU3", "K3Y-V4LU3", "P4SSW0RD"}) {
            EXPECT_EQ(message.find(secret), std::string::npos) << message;
        }
    }
}

TEST_F(RequestManagerServiceTest, TheSecretsOfTheCommandLineAreHiddenOnceRead) {
    std::vector<std::vector<std::string>> masked;
    // Captured by reference below, so changing it later changes what the next launch is told about
    // the masking.
    bool masks = true;
    const auto launchMasking = [&](std::vector<std::string> arguments) {
        RequestManagerAppDelegateService service({[arguments] { return arguments; },
                                                  [this] { return keychain; }, [this] { return manager; },
                                                  [&](const std::vector<std::string>& options) {
                                                      masked.push_back(options);
                                                      return masks;
                                                  }});
        service.applicationDidFinishLaunching(AppNotification{"applicationDidFinishLaunching"});
    };
    // Without any secret among the arguments the masking function is not called at all.
    launchMasking({"Vestril", "-c", "Setup"});
    EXPECT_TRUE(masked.empty());
    // The password alone is enough to start the masking. The function then gets all five options,
    // not just the one that was given.
    launchMasking({"Vestril", "--credentialsKeychainPassword", "pw"});
    EXPECT_EQ(masked, (std::vector<std::vector<std::string>>{{"--credentialsKeychainPassword",
                                                              "-jamfBasicAuth", "-jamfProBasicAuth",
                                                              "-airwatchBasicAuth", "-airwatchApiKey"}}));
    masks = false;
    test::LogRecorder recorder;
    launchMasking({"Vestril", "-airwatchApiKey", "k"});
    // Entry 0 is the line about the credential read, so the arguments are hidden only after their
    // values have been taken, and a failure is reported before the save is.
    EXPECT_EQ(
        recorder.entries().at(1),
        (test::LogRecorder::Entry{platform::LogLevel::warning,
                                  credentialsLine("The credentials given on the command line could not be "
                                                  "hidden from the list of processes")}));
}

TEST(CommandLineMaskingTest, MasksTheArgumentAfterEachExactOption) {
    using namespace std::string_literals;
    const std::vector<std::string> options{"-jamfBasicAuth", "--credentialsKeychainPassword"};
    // Each argument ends in a null byte, and the s suffix keeps those bytes where a plain literal
    // would stop at the first. The stars match the length of the value, so abc becomes three and
    // de two, and the text keeps its size. Both places of a repeated option are masked, although
    // only its first value is used as a credential.
    EXPECT_EQ(maskedArguments("Vestril\0-jamfBasicAuth\0abc\0-c\0Setup\0-jamfBasicAuth\0de\0"s, options),
              "Vestril\0-jamfBasicAuth\0***\0-c\0Setup\0-jamfBasicAuth\0**\0"s);
    // An option whose value is itself an option: the value is masked, not read as an option.
    EXPECT_EQ(maskedArguments("V\0--credentialsKeychainPassword\0-jamfBasicAuth\0x\0"s, options),
              "V\0--credentialsKeychainPassword\0**************\0x\0"s);
    // Given last, an option has no value; near misses are no options.
    EXPECT_EQ(maskedArguments("V\0--jamfBasicAuth\0a\0-jamfBasicAuth\0"s, options),
              "V\0--jamfBasicAuth\0a\0-jamfBasicAuth\0"s);
}

TEST(CommandLineMaskingTest, TheProcessListShowsTheMaskedArguments) {
    // Opens the file anew on each call, as the kernel then gives the present state of the
    // arguments; a text read earlier would not show the change.
    const auto commandLine = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    // The application reads its arguments once, before they are masked.
    const std::vector<std::string> arguments = processArguments();
    const std::string before = commandLine();
    ASSERT_FALSE(arguments.empty());
    // This program's first argument stands in for an option: whatever follows it is masked.
    const std::vector<std::string> options{arguments.front()};
    // Changes the arguments of the running test program itself, and nothing puts them back, so the
    // text from before has to be read first.
    ASSERT_TRUE(maskProcessArguments(options));
    // The expected text comes from maskedArguments(), which the test above checks by itself. If
    // the program was started without further arguments, both sides equal the text from before.
    EXPECT_EQ(commandLine(), maskedArguments(before, options));
    // The arguments still come back unmasked, so later readers in this process get the real
    // values, whatever the process list shows.
    EXPECT_EQ(processArguments(), arguments);
}

} // namespace
} // namespace vestril::app

#include "Application/Monitoring/Parser.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MonitoringTestSupport.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;

// Recognises "installing <name>" and "installed <name>"; a line "both" matches two states.
class RecordingDelegate : public ParserSubscriber {
public:
    explicit RecordingDelegate(std::optional<config::MonitorAppInstaller> installerKind = std::nullopt)
        : m_installer(installerKind) {}

    std::optional<config::MonitorAppInstaller> installer() const override { return m_installer; }
    std::optional<Regex> regex(InstallationState state) const override {
        switch (state) {
        case InstallationState::installing:
            return Regex::compile("(installing [a-z]+|both)");
        case InstallationState::installed:
            return Regex::compile("(installed [a-z]+|both)");
        default:
            return std::nullopt;
        }
    }
    void willParseNewLines() override {
        std::lock_guard lock(m_mutex);
        m_events.push_back("batch");
    }
    void systemMonitor(SystemMonitor&, InstallationState state, const std::string& text) override {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::string(caseName(state)) + ":" + text);
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    std::optional<config::MonitorAppInstaller> m_installer;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

class ParserTest : public testing::Test {
protected:
    // A parser still reading when the test ends would outlive the store.
    void TearDown() override {
        for (const auto& parser : parsers)
            parser->stopMonitoring();
    }
    std::shared_ptr<Parser> makeParser(bool observes = true) {
        auto parser = Parser::make(logPath.string(), observes, store, 5ms);
        parsers.push_back(parser);
        parser->setSubscriber(delegate);
        parser->setupRegexes();
        return parser;
    }
    void append(const std::string& text) { std::ofstream(logPath, std::ios::app) << text; }
    bool waitForEvents(std::size_t count) {
        return test::waitUntil([&] { return delegate->events().size() >= count; });
    }

    testsupport::TemporaryFolder folder{"vestril-parser"};
    std::filesystem::path logPath = folder.path() / "jamf.log";
    ContentManager store;
    std::vector<std::shared_ptr<Parser>> parsers;
    std::shared_ptr<RecordingDelegate> delegate =
        std::make_shared<RecordingDelegate>(config::MonitorAppInstaller::jamf);
};

TEST_F(ParserTest, ExistingLinesNewestFirstThenAppendedOnes) {
    append("installing tool\nnoise\ninstalled tool\n");
    auto parser = makeParser();
    EXPECT_EQ(parser->regexCount(), 2u);
    parser->startMonitoring();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(delegate->events(),
              (std::vector<std::string>{"batch", "installed:installed tool", "installing:installing tool"}));
    append("installing one\ninstalled two\n");
    ASSERT_TRUE(waitForEvents(6));
    EXPECT_EQ(delegate->events()[3], "batch");
    EXPECT_EQ(delegate->events()[4], "installed:installed two");
    EXPECT_EQ(delegate->events()[5], "installing:installing one");
    parser->stopMonitoring();
    EXPECT_FALSE(parser->hasFileHandle());
}

TEST_F(ParserTest, ALineMatchingTwoStatesIsReportedTwiceAndOnlyFeedsAreAnnouncedEmpty) {
    append("\n\n\n");
    auto parser = makeParser();
    parser->startMonitoring();
    ASSERT_TRUE(waitForEvents(1));
    append("both\n");
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(delegate->events(),
              (std::vector<std::string>{"batch", "batch", "installing:both", "installed:both"}));
}

TEST_F(ParserTest, SplitLinesAreTwoLinesAndAnIllFormedSequenceSpoilsOnlyItsLine) {
    auto parser = makeParser();
    std::ofstream(logPath).close();
    parser->startMonitoring();
    parser->parse(std::string("installing to"));
    ASSERT_TRUE(waitForEvents(2));
    parser->parse(std::string("ol\n"));
    parser->parse(std::string("installed tool\xff\xfe\nnoise \xc3\ninstalling one\n"));
    ASSERT_TRUE(waitForEvents(6));
    EXPECT_EQ(delegate->events(),
              (std::vector<std::string>{"batch", "installing:installing to", "batch", "batch",
                                        "installing:installing one", "installed:installed tool"}));
}

TEST_F(ParserTest, AbsentLogOpensWhenItsPresenceVariableTurnsTrue) {
    auto parser = makeParser();
    parser->startMonitoring();
    EXPECT_FALSE(parser->hasFileHandle());
    append("installed tool\n");
    store.setVariable("IS_OTHER_LOG_FILE_PRESENT", "true");
    EXPECT_FALSE(parser->hasFileHandle());
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    ASSERT_TRUE(waitForEvents(2));
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "false");
    EXPECT_TRUE(parser->hasFileHandle()) << "an open log stays open";
    EXPECT_FALSE(parser->isLogFilePresent());
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    ASSERT_TRUE(waitForEvents(4)) << "opened anew, read again from the start";
    EXPECT_EQ(delegate->events()[3], "installed:installed tool");
}

TEST_F(ParserTest, StoppedOrNotObservingParsersOpenNothing) {
    auto notObserving = makeParser(false);
    notObserving->startMonitoring();
    std::ofstream(logPath).close();
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    EXPECT_FALSE(notObserving->hasFileHandle());

    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "false");
    std::filesystem::remove(logPath);
    auto stopped = makeParser();
    stopped->startMonitoring();
    stopped->stopMonitoring();
    std::ofstream(logPath).close();
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    EXPECT_TRUE(stopped->isLogFilePresent());
    EXPECT_FALSE(stopped->hasFileHandle());
}

TEST_F(ParserTest, PresenceVariableByInstallerAndState) {
    using Installer = config::MonitorAppInstaller;
    const std::vector<
        std::tuple<std::optional<Installer>, std::optional<InstallationState>, std::optional<std::string>>>
        cases{{Installer::jamf, std::nullopt, "IS_JAMF_LOG_FILE_PRESENT"},
              {Installer::intune, InstallationState::installed, "IS_INTUNE_LOG_FILE_PRESENT"},
              {Installer::airWatch, InstallationState::installing,
               "IS_AIRWATCH_MANAGEDSOFTWAREUPDATE_LOG_FILE_PRESENT"},
              {Installer::airWatch, InstallationState::installed, "IS_AIRWATCH_INSTALL_LOG_FILE_PRESENT"},
              {Installer::airWatch, InstallationState::notInstalled, "IS_AIRWATCH_INSTALL_LOG_FILE_PRESENT"},
              {Installer::airWatch, InstallationState::installationFailed, std::nullopt},
              {Installer::airWatch, std::nullopt, std::nullopt},
              {Installer::system, InstallationState::installing, std::nullopt},
              {Installer::managed, std::nullopt, std::nullopt},
              {std::nullopt, std::nullopt, std::nullopt}};
    for (const auto& [installer, state, variable] : cases) {
        auto kind = std::make_shared<RecordingDelegate>(installer);
        auto parser = Parser::make(logPath.string(), true, store, 5ms);
        parser->setSubscriber(kind);
        parser->specificStateToLookFor = state;
        EXPECT_EQ(parser->presenceVariable(), variable);
    }
}

TEST_F(ParserTest, UnopenableLogIsAWarning) {
    test::LogRecorder recorder;
    auto parser = makeParser();
    parser->retrieveFileHandle();
    EXPECT_EQ(test::messagesOf(recorder),
              std::vector<std::string>{"Can't init the file handle from " + logPath.string() +
                                       " to read log file: No such file or directory"});
}

TEST_F(ParserTest, WithoutSubscriberPresenceIsIgnored) {
    auto parser = makeParser();
    delegate.reset();
    parser->startMonitoring();
    append("installed tool\n");
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    EXPECT_FALSE(parser->hasFileHandle());
    EXPECT_FALSE(parser->isLogFilePresent());
}

} // namespace
} // namespace vestril::app

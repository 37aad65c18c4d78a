/*
 * Drives a log parser against a real file in a temporary folder and checks which lines reach its
 * subscriber, in what order and how often. The subscriber supplies an expression per installation
 * state and is told of a batch before the matches found in it; a recording subscriber turns both
 * into strings. Reading goes on beside the test, so the tests wait for events with a timeout.
 * Variables in the store tell the parser that an absent log has appeared. Later tests put the Jamf
 * updater behind the parser and look at monitor states instead of recorded events.
 */
#include "Application/Monitoring/JamfMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/LogFileReader.h"
#include "Application/Monitoring/Parser.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MonitoringTestSupport.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <random>
#include <thread>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;

// Recognises "installing <name>" and "installed <name>"; a line "both" matches two states.
class RecordingDelegate : public ParserSubscriber {
public:
    explicit RecordingDelegate(std::optional<config::MonitorAppInstaller> installerKind = std::nullopt)
        : m_installer(installerKind) {}

    std::optional<config::MonitorAppInstaller> installer() const override { return m_installer; }
    // Two states have an expression and the others give none, so a parser set up with this
    // delegate ends up with two. The single group is the text that the tests see reported, without
    // whatever else the line holds.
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
    // Recorded even when no line of the batch matches, which lets the tests count the reads handed
    // over as well as the matches.
    void willParseNewLines() override {
        std::lock_guard lock(m_mutex);
        m_events.push_back("batch");
    }
    void systemMonitor(SystemMonitor&, InstallationState state, const std::string& text) override {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::string(caseName(state)) + ":" + text);
    }
    // Returns a copy made under the lock, so a test can index and compare it while the parser goes
    // on adding events.
    std::vector<std::string> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    std::optional<config::MonitorAppInstaller> m_installer;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// Gives each test its own folder, log path and store. The store is declared before the parsers and
// so outlives them on destruction. The log is not created here: a test that needs it at the start
// writes it before startMonitoring.
class ParserTest : public testing::Test {
protected:
    // A parser still reading when the test ends would outlive the store.
    void TearDown() override {
        for (const auto& parser : parsers)
            parser->stopMonitoring();
    }
    // Keeps the parser in the list that TearDown stops. The subscriber is set before setupRegexes
    // because the expressions come from it. The parser does not keep its subscriber alive, so a
    // test that passes its own must hold on to it.
    std::shared_ptr<Parser> makeParser(bool observes = true, std::chrono::milliseconds interval = 5ms,
                                       std::shared_ptr<ParserSubscriber> subscriber = nullptr) {
        auto parser = Parser::make(logPath.string(), observes, store, interval);
        parsers.push_back(parser);
        parser->setSubscriber(subscriber ? subscriber : delegate);
        parser->setupRegexes();
        return parser;
    }
    // Compares the whole event, so "installing:installing to" does not count as
    // "installing:installing tool".
    bool waitForEvent(const std::string& event, std::chrono::milliseconds timeout = 15s) {
        return test::waitUntil([&] { return std::ranges::count(delegate->events(), event) > 0; }, timeout);
    }
    // The monitor joins the shared list, from which the tests build their updater only after
    // adding the monitors they need.
    std::shared_ptr<Monitors::Application> jamfMonitor(const std::string& name) {
        auto monitor = std::make_shared<Monitors::Application>(
            test::appItem(name, config::MonitorAppInstaller::jamf), store);
        monitors.push_back(monitor);
        return monitor;
    }
    // Creates the log if it is absent. The stream is a temporary, closed at the end of the
    // statement, so the text is in the file when this returns.
    void append(const std::string& text) { std::ofstream(logPath, std::ios::app) << text; }
    // Waits for at least this many events; further ones do not fail it, which is why callers
    // compare the list itself afterwards.
    bool waitForEvents(std::size_t count) {
        return test::waitUntil([&] { return delegate->events().size() >= count; });
    }

    testsupport::TemporaryFolder folder{"vestril-parser"};
    std::filesystem::path logPath = folder.path() / "jamf.log";
    ContentManager store;
    std::vector<std::shared_ptr<Parser>> parsers;
    ApplicationMonitors monitors;
    std::shared_ptr<RecordingDelegate> delegate =
        std::make_shared<RecordingDelegate>(config::MonitorAppInstaller::jamf);
};

// Within one batch the newest line comes first, both in the first read and in what is appended
// later. The line "noise" adds no event, so the first batch makes three events and the second
// brings them to six.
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

// Three blank lines give a batch with no match. The line "both" then adds one batch and two
// matches, installing before installed, which makes four events.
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
    // The empty log contributes no batch, so the three batches expected below come from the three
    // calls of parse.
    std::ofstream(logPath).close();
    parser->startMonitoring();
    // Text handed to parse directly is not joined across calls: "installing to" is matched as it
    // stands and the "ol" that follows matches nothing. Joining halves is left to the reading of
    // the file, tested further down.
    parser->parse(std::string("installing to"));
    ASSERT_TRUE(waitForEvents(2));
    parser->parse(std::string("ol\n"));
    // The ill-formed bytes come after the part the expression needs, so "installed tool" is still
    // reported, and the well-formed line after them is found as well.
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
    // A variable belonging to another log must not make this parser look at the file, even though
    // the file now exists.
    store.setVariable("IS_OTHER_LOG_FILE_PRESENT", "true");
    EXPECT_FALSE(parser->hasFileHandle());
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    ASSERT_TRUE(waitForEvents(2));
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "false");
    EXPECT_TRUE(parser->hasFileHandle()) << "an open log stays open";
    EXPECT_FALSE(parser->isLogFilePresent());
    // Going from false to true makes the parser open the path again and read it from the start, so
    // the same line arrives a second time: two events become four.
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    ASSERT_TRUE(waitForEvents(4)) << "opened anew, read again from the start";
    EXPECT_EQ(delegate->events()[3], "installed:installed tool");
}

TEST_F(ParserTest, StoppedOrNotObservingParsersOpenNothing) {
    // Not observing means ignoring the presence variable. The log has to be absent when monitoring
    // starts, since a parser of this kind still reads a log that already exists, as the last test
    // of this fixture relies on.
    auto notObserving = makeParser(false);
    notObserving->startMonitoring();
    std::ofstream(logPath).close();
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    EXPECT_FALSE(notObserving->hasFileHandle());

    // Puts the variable and the folder back to "no log", so that the second parser also starts
    // without a file and sees the variable change to true.
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "false");
    std::filesystem::remove(logPath);
    auto stopped = makeParser();
    stopped->startMonitoring();
    stopped->stopMonitoring();
    std::ofstream(logPath).close();
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    // The stopped parser still takes note of the variable, but no longer opens the file because of
    // it.
    EXPECT_TRUE(stopped->isLogFilePresent());
    EXPECT_FALSE(stopped->hasFileHandle());
}

// The installer decides the variable, except for airWatch, which has two logs and needs the state
// to choose between them. Installed and notInstalled share one log, while a failed installation or
// no state at all gives no variable. The same holds without an installer.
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
        // Held here for the whole round, because the parser alone would not keep the subscriber
        // alive.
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
    // Called directly rather than through startMonitoring, with no log on disk, so the one message
    // expected comes from this attempt to open it.
    parser->retrieveFileHandle();
    EXPECT_EQ(test::messagesOf(recorder),
              std::vector<std::string>{"Can't init the file handle from " + logPath.string() +
                                       " to read log file: No such file or directory"});
}

TEST_F(ParserTest, WithoutSubscriberPresenceIsIgnored) {
    auto parser = makeParser();
    // Drops the last owner of the subscriber. The parser then has no installer to derive a
    // presence variable from, so setting the variable changes nothing.
    delegate.reset();
    parser->startMonitoring();
    append("installed tool\n");
    store.setVariable("IS_JAMF_LOG_FILE_PRESENT", "true");
    EXPECT_FALSE(parser->hasFileHandle());
    EXPECT_FALSE(parser->isLogFilePresent());
}

// With an interval far longer than the test, only the watch of the file can make it read.
constexpr auto noFallback = 60s;

// The 5 seconds allowed for the second event are far below the 60 second interval, so a read at
// the next interval would come too late to pass.
TEST_F(ParserTest, AnAppendIsReadAsItIsWrittenNotAtTheNextInterval) {
    append("installing one\n");
    auto parser = makeParser(true, noFallback);
    parser->startMonitoring();
    ASSERT_TRUE(waitForEvent("installing:installing one"));
    append("installed two\n");
    EXPECT_TRUE(waitForEvent("installed:installed two", 5s));
}

TEST_F(ParserTest, ARewrittenOrReplacedLogIsReadAgainFromItsStart) {
    // Each rewrite defeats a simpler check. The first leaves 81 bytes where 16 were, so the file
    // does not look shorter. The second writes 16 bytes over 16, so the size does not change. The
    // third puts a new file at the path while the old one lives on under another name.
    const std::vector<std::pair<std::string, std::function<void(const std::filesystem::path&)>>> rewrites{
        {"truncated and refilled past its old size",
         [](const auto& path) {
             std::ofstream(path) << "installed tools\n" << std::string(64, 'x') << "\n";
         }},
        {"overwritten in place, same size",
         [](const auto& path) {
             // Opening for both reading and writing does not truncate, so the file and its size
             // stay the same and only the content differs.
             std::fstream file(path, std::ios::in | std::ios::out);
             file << "installed tools\n";
         }},
        {"renamed away and replaced",
         [](const auto& path) {
             std::filesystem::rename(path, path.string() + ".1");
             std::ofstream(path) << "installed tools\n";
         }},
    };
    // Runs each rewrite with frequent checks and again with an interval too long to help, where
    // the watch alone has to notice it.
    for (const auto interval : {5ms, std::chrono::milliseconds(noFallback)}) {
        for (const auto& [name, rewrite] : rewrites) {
            SCOPED_TRACE(name + " with a check every " + std::to_string(interval.count()) + " ms");
            std::filesystem::remove(logPath);
            // A fresh recorder for each round, since waitForEvent would otherwise be satisfied at
            // once by the same event from an earlier round.
            delegate = std::make_shared<RecordingDelegate>(config::MonitorAppInstaller::jamf);
            append("installing tool\n");
            auto parser = makeParser(true, interval);
            parser->startMonitoring();
            ASSERT_TRUE(waitForEvent("installing:installing tool"));
            rewrite(logPath);
            EXPECT_TRUE(waitForEvent("installed:installed tools", 5s));
            // Shows that the parser goes on following the path after the rewrite, and in the third
            // case the new file rather than the renamed one.
            append("installing more\n");
            EXPECT_TRUE(waitForEvent("installing:installing more", 5s)) << "the path is followed";
            parser->stopMonitoring();
        }
    }
}

TEST_F(ParserTest, AnUnfinishedLastLineIsParsedOnceItEnds) {
    std::ofstream(logPath).close();
    auto parser = makeParser(true, noFallback);
    parser->startMonitoring();
    append("installing to");
    // Gives the reader time to see the half line. The pause has to stay shorter than
    // unfinishedLineWait, or the half would be reported as a line of its own.
    std::this_thread::sleep_for(100ms);
    append("ol\n");
    ASSERT_TRUE(waitForEvent("installing:installing tool"));
    // Leaves time for a stray event, so the comparison below also shows that the half line caused
    // neither a match nor a batch.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(delegate->events(), (std::vector<std::string>{"batch", "installing:installing tool"}));

    append("installed tool");
    EXPECT_TRUE(waitForEvent("installed:installed tool", LogFileReader::unfinishedLineWait * 5))
        << "a line that stays unfinished counts as it is";
}

// A bad byte stops a match only where the expression needs a letter: "installed two" is complete
// before its bad byte and is reported, whereas "installed \xc3 x" has the byte where the word
// should start. The lines around them are not affected.
TEST_F(ParserTest, AnIllFormedByteSpoilsOnlyItsOwnLine) {
    append("installing one\nnoise \xff here\ninstalled two \xfe\n");
    auto parser = makeParser();
    parser->startMonitoring();
    ASSERT_TRUE(waitForEvents(3)) << "a log existing at start";
    EXPECT_EQ(delegate->events(),
              (std::vector<std::string>{"batch", "installed:installed two", "installing:installing one"}));
    append("installed \xc3 x\ninstalling three\n");
    ASSERT_TRUE(waitForEvent("installing:installing three")) << "a followed log";
    append("installed \xe2\x82\n");
    // Three events from the first read, two from the next append and one from the last make six.
    // The sixth is a bare batch, because the cut-off sequence leaves no word to match.
    ASSERT_TRUE(test::waitUntil([&] { return delegate->events().size() == 6; }));
    EXPECT_EQ(delegate->events()[5], "batch");
}

// Two runaway expressions: the engine gives up on both for the same line.
class RunawayDelegate : public RecordingDelegate {
public:
    std::optional<Regex> regex(InstallationState state) const override {
        // The nested repetition can split a run of letters in exponentially many ways, and each is
        // tried when no "b" follows the run.
        if (state == InstallationState::installing || state == InstallationState::installed)
            return Regex::compile("(a+)+b");
        return std::nullopt;
    }
};

TEST_F(ParserTest, ALineTheEngineGivesUpOnIsLoggedOnceWithItsLength) {
    test::LogRecorder recorder;
    auto runaway = std::make_shared<RunawayDelegate>();
    auto parser = makeParser(true, 5ms, runaway);
    // Holds the literal "b" the expressions need, so the engine has to run.
    const std::string line = std::string(40, 'a') + "cb";
    // This overload takes a single line and announces no batch, which is why the recorder stays
    // empty below. The length in the message is 40 + 2 = 42 bytes, and two expressions giving up
    // still make one message.
    parser->parse(std::string_view(line));
    EXPECT_EQ(test::messagesOf(recorder),
              std::vector<std::string>{"Gave up matching a line of 42 bytes of " + logPath.string() +
                                       ": the regular expression engine took too long on it."});
    EXPECT_TRUE(runaway->events().empty());
}

TEST_F(ParserTest, VeryLongMatchingLinesAreRecognised) {
    // One and five mebibytes. The telling words sit in the middle of the line, between the padding
    // and an equally long run of digits, so looking at only the start or the end of the line would
    // miss them.
    for (const std::size_t length : {std::size_t{1} << 20, std::size_t{5} << 20}) {
        SCOPED_TRACE(length);
        std::filesystem::remove(logPath);
        // Each round gets a new monitor as the only one in the list, so a state reached in the
        // first round cannot satisfy the second.
        monitors.clear();
        const auto tool = jamfMonitor("Tool");
        auto updater = std::make_shared<JamfMonitorInstallationStateUpdater>(monitors);
        append("Mon Mar 05 10:00:00 host jamf[1]: " + std::string(length / 2, 'x') + " Installing Tool-" +
               std::string(length / 2, '1') + ".pkg...\n");
        auto parser = makeParser(true, 5ms, updater);
        parser->startMonitoring();
        // Reading megabytes in one line is slow under the sanitizers, with other tests beside it.
        EXPECT_TRUE(
            test::waitUntil([&] { return tool->installationState() == InstallationState::installing; },
                            std::chrono::seconds(60)));
        parser->stopMonitoring();
    }
}

TEST_F(ParserTest, TheFirstReadOfALargeLogEndsInTheStateOfEachMonitorsNewestLine) {
    const std::vector<std::string> names{"Alpha", "Beta", "Gamma"};
    for (const auto& name : names)
        jamfMonitor(name);
    auto updater = std::make_shared<JamfMonitorInstallationStateUpdater>(monitors);
    const auto lineOf = [](InstallationState state, const std::string& name) {
        switch (state) {
        case InstallationState::installing:
            return "Installing " + name + ".pkg...";
        case InstallationState::installed:
            return "Successfully installed " + name + ".pkg.";
        default:
            return "Installation failed. The installer reported: installer: Package name is " + name +
                   ".pkg.";
        }
    };
    // Gamma is named on the first line only, so the whole log (several blocks) is read.
    std::string log =
        "Mon Mar 05 09:00:00 host jamf[1]: " + lineOf(InstallationState::installed, "Gamma") + "\n";
    std::map<std::string, InstallationState> expected{{"Gamma", InstallationState::installed}};
    // The fixed seed gives the same log on every run, so a failure can be repeated.
    std::mt19937 random(41);
    const std::vector states{InstallationState::installing, InstallationState::installed,
                             InstallationState::installationFailed};
    while (log.size() < 3 * LogFileReader::blockSize) {
        // About one line in fifty names a monitor, and only Alpha or Beta, so Gamma keeps the
        // state from the first line. Each later line overwrites the expected state, which leaves
        // that of the newest line per name.
        if (random() % 50 == 0) {
            const auto& name = names[random() % 2];
            const auto state = states[random() % states.size()];
            log += "Mon Mar 05 10:00:00 host jamf[1]: " + lineOf(state, name) + "\n";
            expected[name] = state;
        } else {
            log += "Mon Mar 05 10:00:00 host jamf[1]: Checking for policies " +
                   std::string(random() % 200, '.') + "\n";
        }
    }
    append(log);
    auto parser = makeParser(true, 5ms, updater);
    parser->startMonitoring();
    const auto statesMatch = [&] {
        return std::ranges::all_of(monitors, [&](const auto& monitor) {
            // Uses at, which throws for a monitor that never got a line, instead of adding a
            // default state for it.
            return monitor->installationState() == expected.at(monitor->name());
        });
    };
    ASSERT_TRUE(test::waitUntil(statesMatch));
    // The condition is never true, so this just lets 100 ms pass, in which a wrongly handled older
    // line could still change a state.
    test::waitUntil([] { return false; }, 100ms);
    EXPECT_TRUE(statesMatch()) << "no older line undoes a newer one";
}

// Jamf's updater, holding the first line it is given until released: the reader meanwhile sees
// the log grow and begins its next read.
class HeldFirstLine : public ParserSubscriber {
public:
    explicit HeldFirstLine(const ApplicationMonitors& monitors) : m_updater(monitors) {}

    std::optional<config::MonitorAppInstaller> installer() const override { return m_updater.installer(); }
    std::optional<Regex> regex(InstallationState state) const override { return m_updater.regex(state); }
    void willParseNewLines() override { m_updater.willParseNewLines(); }
    // This answer and the next are passed on unchanged, so the parser skips older lines exactly as
    // it would with the Jamf updater itself.
    bool olderLinesChangeNothing() const override { return m_updater.olderLinesChangeNothing(); }
    bool lineMayChangeAMonitor(std::string_view line) const override {
        return m_updater.lineMayChangeAMonitor(line);
    }
    void systemMonitor(SystemMonitor& monitor, InstallationState state, const std::string& text) override {
        // The exchange returns the previous value, so only the first call waits and later ones go
        // straight to the updater. The flag is raised before the wait, which tells the test that
        // the line has arrived.
        if (!m_holding.exchange(true)) {
            std::unique_lock lock(m_mutex);
            // The time limit keeps a test that fails before calling release from blocking forever.
            // Checking the flag also covers a release that comes before the wait begins.
            m_releasing.wait_for(lock, 10s, [&] { return m_released; });
        }
        m_updater.systemMonitor(monitor, state, text);
    }

    bool holding() const { return m_holding; }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_releasing.notify_all();
    }

private:
    JamfMonitorInstallationStateUpdater m_updater;
    std::atomic<bool> m_holding{false};
    std::mutex m_mutex;
    std::condition_variable m_releasing;
    // Guarded by the mutex, unlike the atomic flag above, which the test polls without a lock.
    bool m_released = false;
};

TEST_F(ParserTest, AReadBegunWhileTheLastOneIsHandledKeepsItsNewerLine) {
    const auto firefox = jamfMonitor("Firefox");
    auto updater = std::make_shared<HeldFirstLine>(monitors);
    append("Tue Dec 15 15:43:43 host jamf[1]: Installing Firefox.pkg...\n");
    auto parser = makeParser(false, 5ms, updater);
    parser->startMonitoring();
    // The append below must come after the first line has been handed over; otherwise both lines
    // could fall into the same read and the case would not arise.
    ASSERT_TRUE(test::waitUntil([&] { return updater->holding(); }));
    append("Tue Dec 15 15:43:44 host jamf[1]: Successfully installed Firefox.pkg.\n");
    // Long enough for the reader to see the append and begin its next read.
    test::waitUntil([] { return false; }, 300ms);
    updater->release();
    // The first line sets the state to installing only after the release. The line read in the
    // meantime must still be applied after it, so the monitor ends as installed.
    EXPECT_TRUE(test::waitUntil([&] { return firefox->installationState() == InstallationState::installed; }))
        << "the newer line is not passed over as if its monitor had been seen in its own read";
}

} // namespace
} // namespace vestril::app

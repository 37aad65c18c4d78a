/*
 * Exercises a variable store from three sides at once: the log lines a write produces, the changes
 * its observers receive and the table it leaves behind. An observer is attached through a Content
 * handle, which needs both setObserver and subscribe before changes arrive. Writes then go in
 * through setVariable, update or an assignment to a ContentUpdater, and the recorded name, old
 * value and new value are compared in order. Later tests cover lifetimes, with handles and
 * observers that disappear between or during writes, and finally many threads writing to one
 * store.
 */
#include "Application/Logging/LogSubject.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/ContentUpdater.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/VariablesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace vestril::app {
namespace {

using config::GeneralSectionPlaceholders;
using test::ContentChange;
using test::RecordingObserver;

// Puts the emoji of the variables subject and a space before the text, so that the cases can list
// bare sentences.
std::string variablesLine(const std::string& text) {
    return std::string(emoji(LogSubject::variables)) + " " + text;
}

// Keeps the lines in the order they were logged and checks the level on the way, so a line with
// the right text at another level still fails the test.
std::vector<std::string> messages(const test::LogRecorder& recorder) {
    std::vector<std::string> lines;
    for (const auto& [level, message] : recorder.entries()) {
        EXPECT_EQ(level, platform::LogLevel::info);
        lines.push_back(message);
    }
    return lines;
}

// A store of its own with one subscribed observer.
struct ObservedStore {
    // Declared before the handle, which is built from it. Members are destroyed in reverse order,
    // so the handle ends its registration while the store still exists.
    ContentManager store;
    // Held here because the handle does not keep its observer alive; without this reference the
    // observer would be gone before the first write.
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    Content handle{store};
    ObservedStore() {
        handle.setObserver(observer);
        handle.subscribe();
    }
};

// One call of setVariable. A case that gives just a name and a value is logged with its value in
// clear.
struct Write {
    std::string name;
    std::string value;
    VariableLogging logging = VariableLogging::value;
};

struct WriteCase {
    // Becomes the last part of the test's name, so it has to be unique among the cases and made of
    // letters and digits.
    std::string title;
    std::vector<Write> writes;
    std::vector<std::string> lines;
    // Name, old value, new value. The old value is nullopt for the first write of a name, which
    // keeps "did not exist" apart from "was empty".
    std::vector<ContentChange> changes;
    config::VariableTable table;
};

// Has no state of its own: each case builds a new store and recorder in the test body, so no
// variable carries over to the next case.
class SetVariableTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SetVariableTest, LogsNotifiesAndStores) {
    const auto& writeCase = GetParam();
    // Has to exist before the first write, since the lines are collected from it afterwards.
    test::LogRecorder recorder;
    ObservedStore observed;
    for (const auto& write : writeCase.writes)
        observed.store.setVariable(write.name, write.value, write.logging);

    std::vector<std::string> expectedLines;
    for (const auto& line : writeCase.lines)
        expectedLines.push_back(variablesLine(line));
    // Whole lists are compared, so a surplus line or change fails as surely as a missing one. The
    // log, the observer and the table are checked separately, and one failing does not hide the
    // others.
    EXPECT_EQ(messages(recorder), expectedLines);
    EXPECT_EQ(observed.observer->changes(), writeCase.changes);
    EXPECT_EQ(observed.store.variables(), writeCase.table);
}

const auto masked = VariableLogging::masked;
const auto silent = VariableLogging::silent;

// Writing an equal value again yields neither a line nor a change. Masking affects the log alone:
// '1234' and the empty value both show six stars, while the observer gets the real text. In
// DelimitersNameOneVariable all four spellings reach the key NAME, and the fourth write brings the
// value 3 that is already there, so four writes give three lines. A first empty value counts as
// added, because the name was missing before.
INSTANTIATE_TEST_SUITE_P(
    Writes, SetVariableTest,
    ::testing::Values(WriteCase{"Added",
                                {{"NAME", "Ann"}},
                                {"Successfully added a new variable [ NAME: 'Ann' ]"},
                                {{"NAME", std::nullopt, "Ann"}},
                                {{"NAME", "Ann"}}},
                      WriteCase{"Unchanged",
                                {{"NAME", "Ann"}, {"NAME", "Ann"}},
                                {"Successfully added a new variable [ NAME: 'Ann' ]"},
                                {{"NAME", std::nullopt, "Ann"}},
                                {{"NAME", "Ann"}}},
                      WriteCase{"Updated",
                                {{"NAME", "Ann"}, {"NAME", "Bob"}},
                                {"Successfully added a new variable [ NAME: 'Ann' ]",
                                 "Successfully updated a variable [ NAME: 'Bob' ]"},
                                {{"NAME", std::nullopt, "Ann"}, {"NAME", "Ann", "Bob"}},
                                {{"NAME", "Bob"}}},
                      WriteCase{"Masked",
                                {{"PIN", "1234", masked}, {"PIN", "", masked}},
                                {"Successfully added a new variable [ PIN: '******' ]",
                                 "Successfully updated a variable [ PIN: '******' ]"},
                                {{"PIN", std::nullopt, "1234"}, {"PIN", "1234", ""}},
                                {{"PIN", ""}}},
                      WriteCase{"MaskedEmpty",
                                {{"PIN", "", masked}},
                                {"Successfully added a new variable [ PIN: '******' ]"},
                                {{"PIN", std::nullopt, ""}},
                                {{"PIN", ""}}},
                      WriteCase{"SilentStillNotifies",
                                {{"A", "1", silent}, {"A", "2", silent}},
                                {},
                                {{"A", std::nullopt, "1"}, {"A", "1", "2"}},
                                {{"A", "2"}}},
                      WriteCase{"DelimitersNameOneVariable",
                                {{"${NAME}", "1"}, {"NAME", "2"}, {"${NAME", "3"}, {"NAME}", "3"}},
                                {"Successfully added a new variable [ NAME: '1' ]",
                                 "Successfully updated a variable [ NAME: '2' ]",
                                 "Successfully updated a variable [ NAME: '3' ]"},
                                {{"NAME", std::nullopt, "1"}, {"NAME", "1", "2"}, {"NAME", "2", "3"}},
                                {{"NAME", "3"}}},
                      WriteCase{"EmptyIsAValue",
                                {{"E", ""}, {"E", ""}},
                                {"Successfully added a new variable [ E: '' ]"},
                                {{"E", std::nullopt, ""}},
                                {{"E", ""}}},
                      // One pair is stripped for the table, the log line strips the other.
                      WriteCase{"DoubleDelimiters",
                                {{"${${X}}", "v"}},
                                {"Successfully added a new variable [ X: 'v' ]"},
                                {{"${X}", std::nullopt, "v"}},
                                {{"${X}", "v"}}}),
    [](const auto& testCase) { return testCase.param.title; });

// Three updates give two changes, as the second repeats 14.2. Unlike setVariable with its default
// logging, update leaves no line in the log.
TEST(ContentManagerTest, PlaceholdersAreUpdatedSilentlyAndOnlyWhenChanged) {
    test::LogRecorder recorder;
    ObservedStore observed;
    observed.store.update(GeneralSectionPlaceholders::OS_VERSION, "14.2");
    observed.store.update(GeneralSectionPlaceholders::OS_VERSION, "14.2");
    observed.store.update(GeneralSectionPlaceholders::OS_VERSION, "14.3");
    EXPECT_TRUE(recorder.entries().empty());
    EXPECT_EQ(observed.observer->changes(), (std::vector<ContentChange>{{"OS_VERSION", std::nullopt, "14.2"},
                                                                        {"OS_VERSION", "14.2", "14.3"}}));
}

TEST(ContentManagerTest, UpdaterPublishesAssignmentsAsTextButNotItsInitialValue) {
    test::LogRecorder recorder;
    ObservedStore observed;
    ContentUpdater<bool> valid(GeneralSectionPlaceholders::CURRENT_SLIDE_VALID, true, observed.store);
    ContentUpdater<int> index(GeneralSectionPlaceholders::CURRENT_SLIDE_INDEX, 0, observed.store);
    // Has to come before the assignments: it shows that building an updater with true or 0 leaves
    // the table empty, so a reader finds no such variable until something is assigned.
    EXPECT_TRUE(observed.store.variables().empty());
    valid = false;
    index = 12;
    // The updater hands back the bool it was given, while the table holds the text "false".
    EXPECT_FALSE(valid.wrappedValue());
    EXPECT_EQ(observed.store.variables(),
              (config::VariableTable{{"CURRENT_SLIDE_VALID", "false"}, {"CURRENT_SLIDE_INDEX", "12"}}));
    EXPECT_TRUE(recorder.entries().empty());
}

// Four values are written to A in the first half, yet one change is recorded: "before" comes too
// early and "2" too late. The recorded old value is "before", since the store keeps values even
// when nobody is subscribed.
TEST(ContentTest, RegistrationFollowsTheHandleAndNeverKeepsTheObserver) {
    ContentManager store;
    auto observer = std::make_shared<RecordingObserver>();
    auto handle = std::make_unique<Content>(store);
    handle->setObserver(observer);
    store.setVariable("A", "before", silent); // not yet subscribed
    handle->subscribe();
    handle->subscribe(); // still one registration
    store.setVariable("A", "1", silent);
    // The observer itself is still alive here, so the missing change to "2" is due to the end of
    // the handle and not to an expired observer.
    handle.reset();
    store.setVariable("A", "2", silent);
    EXPECT_EQ(observer->changes(), (std::vector<ContentChange>{{"A", "before", "1"}}));

    // An observer gone while its handle stays registered is skipped.
    Content kept(store);
    // A weak reference lets the test watch the observer's end without prolonging its life.
    std::weak_ptr<RecordingObserver> gone;
    {
        auto shortLived = std::make_shared<RecordingObserver>();
        gone = shortLived;
        kept.setObserver(shortLived);
        kept.subscribe();
    }
    // The write has to get past a registration whose observer is already destroyed. The check
    // after it would fail if setObserver had taken ownership.
    store.setVariable("A", "3", silent);
    EXPECT_TRUE(gone.expired());
}

// Runs the given action from its callback, once.
class ActingObserver : public ContentObserver {
public:
    std::function<void()> action;
    std::vector<std::string> seen;
    void contentDidChange(const std::string& name, const std::optional<std::string>&,
                          const std::string& newValue) override {
        // Recorded before the action runs, so a change caused by the action comes later in the
        // list.
        seen.push_back(name + "=" + newValue);
        // The action is taken out of the member before it is called. A write made by the action
        // can therefore call this method again without starting the action a second time, and the
        // running function stays alive in the local variable.
        if (auto run = std::exchange(action, nullptr))
            run();
    }
};

TEST(ContentTest, ObserverReleasedDuringAWriteIsNotCalled) {
    ContentManager store;
    // Identifiers grow, so the first handle is called first.
    auto releasing = std::make_shared<ActingObserver>();
    Content releasingHandle(store);
    releasingHandle.setObserver(releasing);
    releasingHandle.subscribe();

    // This is the one strong reference to the second observer, so resetting it in the action
    // destroys the observer at once.
    auto released = std::make_shared<RecordingObserver>();
    auto releasedHandle = std::make_unique<Content>(store);
    releasedHandle->setObserver(released);
    releasedHandle->subscribe();
    std::weak_ptr<RecordingObserver> releasedWeak = released;
    // Runs inside setVariable, after the first observer got A=1 and before the second one's turn.
    // It removes both the observer and its registration, so the store must cope with its set of
    // observers changing during a round.
    releasing->action = [&] {
        released.reset();
        releasedHandle.reset();
    };

    store.setVariable("A", "1", silent);
    EXPECT_TRUE(releasedWeak.expired());
    EXPECT_EQ(releasing->seen, std::vector<std::string>{"A=1"});
}

TEST(ContentTest, WriteFromInsideACallbackIsAnnouncedAfterIt) {
    test::LogRecorder recorder;
    ContentManager store;
    auto writer = std::make_shared<ActingObserver>();
    Content handle(store);
    handle.setObserver(writer);
    handle.subscribe();
    // Writes to the store while the store is still announcing A. A plain lock held during
    // callbacks would block here for good. Default logging is used because the test compares the
    // log as well.
    writer->action = [&] { store.setVariable("B", "2"); };
    store.setVariable("A", "1");
    EXPECT_EQ(writer->seen, (std::vector<std::string>{"A=1", "B=2"}));
    EXPECT_EQ(messages(recorder),
              (std::vector<std::string>{variablesLine("Successfully added a new variable [ A: '1' ]"),
                                        variablesLine("Successfully added a new variable [ B: '2' ]")}));
}

// Each of the 6 threads makes 300 writes to its own variable and 300 to SHARED, so an observer
// should receive 6 * 600 = 3600 changes, 1800 of them for SHARED.
TEST(ContentManagerTest, EveryObserverSeesEveryChangeInOrderUnderManyWriters) {
    ContentManager store;
    constexpr int threadCount = 6;
    constexpr int writesEach = 300;
    std::vector<std::shared_ptr<RecordingObserver>> observers;
    std::vector<std::unique_ptr<Content>> handles;
    // All observers are subscribed before a thread starts; one that joined later would miss early
    // changes and fail the counts.
    for (int index = 0; index < 3; ++index) {
        observers.push_back(std::make_shared<RecordingObserver>());
        handles.push_back(std::make_unique<Content>(store));
        handles.back()->setObserver(observers.back());
        handles.back()->subscribe();
    }
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread)
        threads.emplace_back([&store, thread] {
            const std::string own = "V" + std::to_string(thread);
            for (int write = 0; write < writesEach; ++write) {
                store.setVariable(own, std::to_string(write), silent);
                // The value names both thread and step, such as V2-17, so no two writes to SHARED
                // are equal. A repeated value could be dropped as unchanged and make the count of
                // 1800 unreliable.
                store.setVariable("SHARED", own + "-" + std::to_string(write), silent);
            }
        });
    // With the writers finished, the recorded changes and the table are final and can be compared.
    for (auto& thread : threads)
        thread.join();

    for (const auto& observer : observers) {
        std::map<std::string, std::vector<ContentChange>> byName;
        // Changes of different threads may mix in any order, so they are sorted by name first.
        // Within a name the order of arrival is kept.
        for (const auto& change : observer->changes())
            byName[std::get<0>(change)].push_back(change);
        for (int thread = 0; thread < threadCount; ++thread) {
            const auto& own = byName["V" + std::to_string(thread)];
            // Stops the test on a wrong count, because the loop below indexes up to writesEach -
            // 1.
            ASSERT_EQ(own.size(), std::size_t{writesEach});
            for (int write = 0; write < writesEach; ++write) {
                // Step 5 must go from "4" to "5", and step 0 from no value at all.
                EXPECT_EQ(std::get<1>(own[write]),
                          write == 0 ? std::nullopt : std::optional(std::to_string(write - 1)));
                EXPECT_EQ(std::get<2>(own[write]), std::to_string(write));
            }
        }
        // Each change of the shared variable starts from the value the one before it left.
        const auto& shared = byName["SHARED"];
        // Also guards front() and back() below, which need a list that is not empty.
        ASSERT_EQ(shared.size(), std::size_t{threadCount * writesEach});
        EXPECT_EQ(std::get<1>(shared.front()), std::nullopt);
        for (std::size_t change = 1; change < shared.size(); ++change)
            EXPECT_EQ(std::get<1>(shared[change]), std::get<2>(shared[change - 1]));
        // The last change announced has to be the value that stayed in the table; otherwise an
        // observer would end up with an outdated one.
        EXPECT_EQ(std::get<2>(shared.back()), store.variables().at("SHARED"));
    }
}

} // namespace
} // namespace vestril::app

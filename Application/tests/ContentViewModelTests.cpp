/*
 * Drives the model behind the slides through its direct calls, through notifications and through a
 * relay, and watches what comes out: posted notifications, published variables, controller calls,
 * saves and quit requests. The fixture replaces the controller and the quitting gate with
 * recording fakes and counts saves, so each test can tell an accepted move from a refused or
 * ignored one. The start helper loads a configuration and connects the model; most tests then act
 * and empty the journal step by step. The last test swaps the counter for a real inputs manager
 * and looks at the file it writes.
 */
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Slides/ContentViewModel.h"
#include "Application/Slides/SlidesActionManager.h"
#include "Application/Termination/AppTermination.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/SlideTestSupport.h"
#include "Application/tests/TestApplication.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vestril::app {
namespace {

using Names = std::vector<std::string>;
using Moves = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Keeps each move as a (from, to) pair in order of arrival, and counts requests to show invalid
// elements without displaying anything.
class FakeController : public ContentViewControllerProtocol {
public:
    void selectedSlideDidChange(std::int64_t from, std::int64_t to) override { moves.emplace_back(from, to); }
    void showInvalidMandatoryElementsOfSlideOnScreen() override { ++showings; }
    Moves moves;
    int showings = 0;
};

// Stands where the application would quit, so a test can count accepted quit requests and carry
// on.
class CountingGate : public AppTerminationManagerProtocol {
public:
    void tryToQuitApplication() override { ++calls; }
    int calls = 0;
};

// The side container: invalid until shown `fixedAfterShowing` says otherwise.
class FakeSideContainer : public ContentViewModelTerminationDelegate {
public:
    bool isSideContainerValid() const override { return valid; }
    void showSideContainerInvalidState() override {
        ++showings;
        // Showing decides the next answer of isSideContainerValid. With the flag unset the
        // container stays invalid and quitting is held; with it set, the same attempt can go
        // through.
        valid = fixedAfterShowing;
    }
    bool valid = false;
    bool fixedAfterShowing = false;
    int showings = 0;
};

// Configuration keys for one slide; an empty string in the same place leaves both buttons visible.
const std::string hideBoth = "<key>HidePreviousButton</key><true/><key>HideNextButton</key><true/>";

// A selection posts one of these four names for the position of the slide, after one name for each
// button. They are turned into strings to be comparable with the journal's entries.
const std::string first = std::string(notifications::willReachFirstSlide);
const std::string last = std::string(notifications::willReachLastSlide);
const std::string sole = std::string(notifications::willReachSoleSlide);
const std::string nth = std::string(notifications::navigateToNthSlide);
const std::string showPrevious = std::string(notifications::currentSlideWantsToShowPreviousButton);
const std::string showNext = std::string(notifications::currentSlideWantsToShowNextButton);
const std::string hidePrevious = std::string(notifications::currentSlideWantsToHidePreviousButton);
const std::string hideNext = std::string(notifications::currentSlideWantsToHideNextButton);

// A new fixture is built for each test, so journal, counters and variables start empty.
class ContentViewModelTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // The model over that configuration, with its controller, notifications set up.
    void start(const std::string& file) {
        // Comes first because the model is made from this configuration and takes its slides from
        // it.
        configuration.replace(test::loadedConfiguration(file));
        ContentViewModel::Dependencies dependencies(configuration, center);
        dependencies.store = &store;
        dependencies.relay = &relay;
        // Passed as a function that returns a reference to the fixture's gate, which the fixture
        // keeps owning.
        dependencies.appTerminationManager = [this]() -> AppTerminationManagerProtocol& { return gate; };
        dependencies.saveInputs = [this] { ++saves; };
        model = ContentViewModel::make(std::move(dependencies));
        // Connects the model to the center, so it has to run before a test posts a navigation or
        // validity notification. Direct calls such as selectSlide work without it.
        model->setupNotifications();
        // A plain pointer to a fixture member, set last; the fixture has to outlive the model's
        // use of it.
        model->controller = &controller;
    }

    std::optional<std::string> variable(const std::string& name) const {
        // A local table is kept so that the iterator and end() belong to the same object. A
        // variable that was not published gives nullopt, which tests can tell from an empty one.
        const auto variables = store.variables();
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    }

    NotificationCenter center;
    ContentManager store;
    SlidesActionManager relay;
    // Built from the center, which therefore has to be declared before it. Each take() returns the
    // names posted since the previous one, so tests call it to discard what they do not check.
    test::NotificationJournal journal{center};
    CurrentConfiguration configuration;
    FakeController controller;
    CountingGate gate;
    int saves = 0;
    // Declared last and so released first, while the center, store, controller and gate it was
    // given still exist.
    std::shared_ptr<ContentViewModel> model;
};

// Index 0 and validity are known to the model at once, but neither reaches the store before a
// selection or a validity notification.
TEST_F(ContentViewModelTest, CreatingTheModelPublishesAndPostsNothing) {
    start(test::slidesFile("Simple", {"", ""}));
    EXPECT_EQ(model->selectedSlideIndex(), 0);
    EXPECT_TRUE(model->isCurrentSlideValid());
    EXPECT_EQ(variable("CURRENT_SLIDE_INDEX"), std::nullopt);
    EXPECT_EQ(variable("CURRENT_SLIDE_VALID"), std::nullopt);
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(ContentViewModelTest, EachSelectionPostsTheButtonsThenThePosition) {
    start(test::slidesFile("Simple", {"", hideBoth, "<key>HideNextButton</key><true/>"}));
    // Selecting the slide already shown posts its notifications, publishes the index and tells the
    // controller; it merely skips the save. This is how the first slide gets announced after
    // start.
    model->selectSlide(0, true);
    EXPECT_EQ(journal.take(), (Names{showPrevious, showNext, first}));
    EXPECT_EQ(variable("CURRENT_SLIDE_INDEX"), "0");
    EXPECT_EQ(controller.moves, (Moves{{0, 0}})) << "asked even for the same slide";
    EXPECT_EQ(saves, 0) << "nothing changed";

    model->selectSlide(1, true);
    // The order is previous button, next button, position. Slide 1 of 0 to 2 is neither first nor
    // last, so the position is the general one.
    EXPECT_EQ(journal.take(), (Names{hidePrevious, hideNext, nth}));
    EXPECT_EQ(variable("CURRENT_SLIDE_INDEX"), "1");
    EXPECT_EQ(saves, 1);

    // The flag governs the call to the controller alone; buttons and position are still posted.
    model->selectSlide(2, false);
    EXPECT_EQ(journal.take(), (Names{showPrevious, hideNext, last}));
    EXPECT_EQ(controller.moves, (Moves{{0, 0}, {0, 1}})) << "not told without the flag";

    // Covers one below the range, the first index past three slides and one far beyond.
    for (const std::int64_t outside : {-1, 3, 100}) {
        model->selectSlide(outside, true);
    }
    EXPECT_TRUE(journal.take().empty()) << "an index outside the slides is ignored silently";
    EXPECT_EQ(model->selectedSlideIndex(), 2);
}

TEST_F(ContentViewModelTest, TheNavigationBarsRequestsMoveOneSlide) {
    start(test::slidesFile("Simple", {"", ""}));
    test::LogRecorder recorder;
    center.post(notifications::willNavigateToNextSlide);
    // The request itself is in the journal too, ahead of what the model posts in answer to it.
    EXPECT_EQ(journal.take(),
              (Names{std::string(notifications::willNavigateToNextSlide), showPrevious, showNext, last}));
    EXPECT_EQ(variable("CURRENT_SLIDE_INDEX"), "1");
    center.post(notifications::willNavigateToPreviousSlide);
    EXPECT_EQ(journal.take(), (Names{std::string(notifications::willNavigateToPreviousSlide), showPrevious,
                                     showNext, first}));
    // Already at slide 0, so the journal holds the request and nothing more. The log still
    // announces the transition before saying that there is none, which makes four lines for three
    // requests.
    center.post(notifications::willNavigateToPreviousSlide);
    EXPECT_EQ(journal.take(), (Names{std::string(notifications::willNavigateToPreviousSlide)}));
    EXPECT_EQ(test::messagesOf(recorder),
              (Names{"Will transition to next slide", "Will transition to previous slide",
                     "Will transition to previous slide", "No previous slide to transition to"}));
    EXPECT_EQ(recorder.entries().back().first, platform::LogLevel::verbose);
    EXPECT_EQ(controller.moves, (Moves{{0, 1}, {1, 0}}));
    // Two of the three requests changed the slide; the refused one saves nothing.
    EXPECT_EQ(saves, 2);
}

// A slide that is both first and last gets a position name of its own. Moving on from it asks the
// gate to quit and posts nothing.
TEST_F(ContentViewModelTest, ASoleSlideQuitsThroughTheGateOnNext) {
    start(test::slidesFile("Simple", {""}));
    model->selectSlide(0, true);
    EXPECT_EQ(journal.take(), (Names{showPrevious, showNext, sole}));
    model->nextSlide();
    EXPECT_EQ(gate.calls, 1);
    EXPECT_TRUE(journal.take().empty());
}

// Three slides are configured, yet the list holds one entry, so index 1 is already outside and
// ignored. Index 0 uses the button keys of the menu bar slide, hence the hidden previous button,
// and counts as sole.
TEST_F(ContentViewModelTest, InMenuBarModeTheListIsTheMenuBarSlideAlone) {
    start(test::slidesFile("MenuBar", {"", "", ""}, {}, "<key>HidePreviousButton</key><true/>"));
    EXPECT_EQ(model->slides()->size(), 1u);
    model->navigateToSlide(1);
    EXPECT_TRUE(journal.take().empty());
    model->navigateToSlide(0);
    EXPECT_EQ(journal.take(), (Names{hidePrevious, showNext, sole}));
}

TEST_F(ContentViewModelTest, AnInvalidSlideRefusesForwardMovesAndQuittingButNotBackwardOnes) {
    start(test::slidesFile("Simple", {"", "", ""}));
    // Starts in the middle so that forward and backward moves would both have a target.
    model->selectSlide(1, true);
    const int savesBefore = saves;
    journal.take();
    // Validity reaches the model by notification, and stays false through the following steps
    // until the opposite notification is posted.
    center.post(notifications::slideHasInvalidMandatoryElements);
    EXPECT_EQ(variable("CURRENT_SLIDE_VALID"), "false");
    EXPECT_FALSE(model->isCurrentSlideValid());
    journal.take();

    test::LogRecorder recorder;
    // A refused step has effects of its own: the controller is asked to show the invalid elements
    // and slide 1 is announced again, but index and save count stay as they were.
    model->nextSlide();
    EXPECT_EQ(controller.showings, 1) << "the invalid elements show their state";
    EXPECT_EQ(variable("CURRENT_SLIDE_INDEX"), "1");
    EXPECT_EQ(saves, savesBefore);
    EXPECT_EQ(journal.take(), (Names{showPrevious, showNext, nth}))
        << "the unchanged slide's notifications again";
    // A jump forward by offset meets the same refusal and logs the same line.
    model->jumpWith(1);
    EXPECT_EQ(model->selectedSlideIndex(), 1);
    EXPECT_EQ(controller.showings, 2);
    EXPECT_EQ(
        test::messagesOf(recorder),
        (Names{
            "Transition to the next slides prevented since the slide contains invalid mandatory elements",
            "Transition to the next slides prevented since the slide contains invalid mandatory elements"}));
    EXPECT_EQ(recorder.entries().front().first, platform::LogLevel::verbose);

    model->previousSlide();
    EXPECT_EQ(model->selectedSlideIndex(), 0) << "backward moves are accepted";

    // This forward selection is refused as well, and the selection stays at 0. The end of the test
    // shows it: once valid, one nextSlide lands on 1.
    model->selectSlide(2, true);
    model->tryToQuitApplication(gate);
    EXPECT_EQ(gate.calls, 0);
    // Looks at the last line because the recorder still holds those of the refused moves.
    EXPECT_EQ(test::messagesOf(recorder).back(),
              "App termination prevented since the slide contains invalid mandatory elements");

    center.post(notifications::allMandatoryElementsInSlideAreValid);
    EXPECT_EQ(variable("CURRENT_SLIDE_VALID"), "true");
    model->nextSlide();
    EXPECT_EQ(model->selectedSlideIndex(), 1);
}

// The target is the current index plus the offset. From slide 0, -1 and 3 fall outside 0 to 2 and
// log an error each, while 2 is accepted; from there offset 0 gives 2 again and still tells the
// controller {2, 2}.
TEST_F(ContentViewModelTest, AJumpOutsideTheSlidesIsAnErrorAndMovesNothing) {
    start(test::slidesFile("Simple", {"", "", ""}));
    test::LogRecorder recorder;
    model->jumpWith(-1);
    model->jumpWith(3);
    model->jumpWith(2);
    EXPECT_EQ(model->selectedSlideIndex(), 2);
    model->jumpWith(0);
    EXPECT_EQ(model->selectedSlideIndex(), 2) << "offset 0 selects the same slide";
    EXPECT_EQ(test::messagesOf(recorder),
              (Names{"Slide jump with offset -1 at slide 0 is out of bounds. Slides count: 3.",
                     "Slide jump with offset 3 at slide 0 is out of bounds. Slides count: 3."}));
    EXPECT_EQ(recorder.entries().front().first, platform::LogLevel::error);
    EXPECT_EQ(controller.moves, (Moves{{0, 2}, {2, 2}}));
}

// A quit attempt asks the side container, has it show its state if invalid, and then asks again.
// The first attempt finds it still invalid and stops without a log line; the second finds it valid
// and reaches the gate.
TEST_F(ContentViewModelTest, AnInvalidSideContainerHoldsQuittingBackSilently) {
    start(test::slidesFile("Simple", {""}));
    auto side = std::make_shared<FakeSideContainer>();
    model->terminationDelegate = side;
    test::LogRecorder recorder;
    model->tryToQuitApplication(gate);
    EXPECT_EQ(side->showings, 1);
    EXPECT_EQ(gate.calls, 0);
    EXPECT_TRUE(recorder.entries().empty());

    side->fixedAfterShowing = true;
    model->tryToQuitApplication(gate);
    EXPECT_EQ(gate.calls, 1) << "valid once shown: the gate decides";

    // Made invalid again so that a look at it during the selections would raise the count above 2.
    side->valid = false;
    model->selectSlide(0, true);
    model->selectSlide(0, true);
    EXPECT_EQ(side->showings, 2) << "moving between slides never looks at it";
}

// The relay was handed over in start, so callers can reach the model without knowing it.
// navigateToSlide takes an index and jumpWith an offset: 2 - 2 leads back to 0, and index 7 is
// ignored.
TEST_F(ContentViewModelTest, TheRelaysRequestsReachTheModel) {
    start(test::slidesFile("Simple", {"", "", ""}));
    relay.navigateToSlide(2);
    EXPECT_EQ(model->selectedSlideIndex(), 2);
    relay.jumpWith(-2);
    EXPECT_EQ(model->selectedSlideIndex(), 0);
    relay.navigateToSlide(7);
    EXPECT_EQ(model->selectedSlideIndex(), 0);
}

TEST_F(ContentViewModelTest, AReloadWithFewerSlidesBringsTheSelectionBackToTheLastOne) {
    start(test::slidesFile("Simple", {"", "", ""}));
    model->selectSlide(2, true);
    journal.take();
    configuration.replace(test::loadedConfiguration(test::slidesFile("Simple", {"", ""})));
    // Called after the configuration is replaced, so the model measures its selection against the
    // new count: index 2 no longer exists with two slides and becomes 1. The buttons are to be
    // evaluated again, but no position is posted.
    model->slidesDidReload();
    EXPECT_EQ(journal.take(), (Names{std::string(notifications::evaluateButtonsHide)}));
    EXPECT_EQ(model->selectedSlideIndex(), 1);
    EXPECT_EQ(variable("CURRENT_SLIDE_INDEX"), "1");

    // Growing back to three slides does not restore the earlier index 2.
    configuration.replace(test::loadedConfiguration(test::slidesFile("Simple", {"", "", ""})));
    model->slidesDidReload();
    EXPECT_EQ(model->selectedSlideIndex(), 1) << "kept when it still names a slide";
}

// A slide change writes the file of the user's inputs through an input-variables manager that
// reads its place from the same configuration as the slides.
TEST(ContentViewModelWiring, ASlideChangeSavesTheInputsFile) {
    test::guiApplication();
    const testsupport::TemporaryFolder folder("content-model-inputs");
    const auto file = folder.path() / "inputs.json";
    test::FileConfiguration configuration(
        test::slidesFile("Simple", {"", ""},
                         "<key>Input</key><dict><key>FilePath</key><string>" + file.string() +
                             "</string><key>FileFormat</key><string>JSON</string></dict>"));
    InputVariableManager inputs(InputVariableManager::defaultSettings(configuration));
    // Setting a value does not write the file by itself; the check after the first selection
    // relies on that.
    inputs.setValue("NAME", std::string("abc"));
    ContentViewModel::Dependencies dependencies(configuration, NotificationCenter::defaultCenter());
    // Holds the manager by reference, so the manager is declared before the model and outlives it.
    dependencies.saveInputs = [&inputs] { inputs.save(); };
    const auto model = ContentViewModel::make(std::move(dependencies));
    model->selectSlide(0, true);
    // Selecting slide 0 again is not a change, so save has not been called and there is no file
    // yet.
    EXPECT_FALSE(std::filesystem::exists(file)) << "the slide did not change";
    model->selectSlide(1, true);
    // Ends the test if the file is missing, since reading it would then say nothing useful.
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searches with the quotes included, so the value has to be stored as a complete JSON string
    // and not as part of a longer one.
    EXPECT_NE(bytes.find("\"abc\""), std::string::npos) << bytes;
}

} // namespace
} // namespace vestril::app

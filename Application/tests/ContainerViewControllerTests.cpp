/*
 * Checks how a container stacks its components, shows and hides them by condition, supervises
 * mandatory inputs and paints its frame and background. The fixture's make() writes a small
 * property list around the given components, loads it, sets the variables in the shared store and
 * builds a controller, by default with fake component views. A test then changes a variable, lets
 * queued events and animations run with settle(), and compares frames, names, reports or the
 * number of views made. The controllers are given the fixture's store, slide and configuration by
 * pointer or reference, so they have to be destroyed first. The ContainerFrame test works without
 * the fixture and compares pixels.
 */
#include "Application/Components/ComponentView.h"
#include "Application/Containers/ContainerView.h"
#include "Application/Containers/ContainerViewController.h"
#include "Application/Core/VestrilError.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MandatorySupervisionTestSupport.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using Kind = ContainerViewController::Kind;

// A component view as the container sees it: a height, or a share of the free height.
class FakeComponentView : public ComponentView {
public:
    // make() passes height 0 together with fills for a spacer that has no height; the view then
    // takes its size from the free room alone.
    FakeComponentView(int height, bool fills) : m_height(height), m_fills(fills) {}
    // The width is just a hint: the tests expect every shown view to be as wide as the container
    // less its insets.
    QSize sizeHint() const override { return {40, m_height}; }
    bool shouldFillSpace() const override { return m_fills; }

private:
    int m_height;
    bool m_fills;
};

// A mandatory input left empty: invalid, and it reports once it has a supervisor.
class FakeInputView : public FakeComponentView, public MandatorySupervised {
public:
    FakeInputView() : FakeComponentView(20, false) {}
    bool isValid() const override { return valid; }
    void showInvalidState() override {}
    // valid is set before the report, so a supervisor that asks isValid() during the call already
    // gets the new answer.
    void fill() {
        valid = true;
        if (auto* supervisor = mandatorySupervisor())
            supervisor->mandatoryElementDidChange(*this);
    }
    bool valid = false;

protected:
    // The supervisor may be null, for instance when it is taken away, so it is tested first. An
    // empty input reports at once, which is how the container learns that it is invalid before
    // anyone has typed.
    void mandatorySupervisorDidChange() override {
        if (auto* supervisor = mandatorySupervisor(); supervisor && !valid)
            supervisor->mandatoryElementDidChange(*this);
    }
};

using test::RecordingSupervisor;

// Without a height among the extra keys the spacer fills: make() turns the missing value into a
// FakeComponentView that takes a share of the free height.
std::string spacer(const std::string& extra) {
    return "<dict><key>Type</key><string>Spacer</string>" + extra + "</dict>";
}
std::string height(int points) {
    return "<key>Height</key><real>" + std::to_string(points) + "</real>";
}
// Placed in the XML unescaped, so a condition with "<" or "&" would have to be written with
// entities.
std::string condition(const std::string& text) {
    return "<key>Condition</key><string>" + text + "</string>";
}
// A "Text" component stands for a mandatory input in these tests.
std::string input(const std::string& extra = {}) {
    return "<dict><key>Type</key><string>Text</string><key>Text</key><string>Name</string>" + extra +
           "</dict>";
}

// A test may call make() several times. The earlier controllers stay alive in the list and share
// one store, so a reference returned by make() remains good until the list is cleared.
class ContainerTest : public testing::Test {
protected:
    // Destroys the containers while the store, the configuration and the slide they were given
    // still exist.
    void TearDown() override { controllers.clear(); }

    // The menu-bar slide holds the one container; VA, VB and VC are declared, IsReady is named.
    ContainerViewController& make(const std::string& components, Kind kind = Kind::inSlide,
                                  const std::string& containerKeys = {}, const std::string& rootKeys = {},
                                  bool fakeViews = true) {
        // rootKeys land at the top level, beside General and Conditions, while containerKeys land
        // in the container's own dictionary after its components. Both must be whole key and value
        // pairs.
        const std::string file =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
            "<key>General</key><dict><key>Variables</key><dict><key>VA</key><string>no</string>"
            "<key>VB</key><string>no</string><key>VC</key><string>no</string></dict></dict>"
            "<key>Conditions</key><dict><key>IsReady</key><string>VB == 'yes'</string></dict>" +
            rootKeys +
            "<key>MenuBarSlide</key><dict><key>Containers</key><array><dict><key>Components</key><array>" +
            components + "</array>" + containerKeys + "</dict></array></dict></dict></plist>";
        auto loaded = config::loadConfigurationFromBytes(file);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().description());
        configuration.replace(*loaded);
        configuration.setFillers({std::make_shared<PlaceholderPlugin>(store)});
        // Sets the variables back to "no" at every call, so a value left by an earlier container
        // in the same test does not decide which components are shown. Silent logging keeps these
        // changes out of the messages some tests compare in full.
        for (const auto& [name, value] :
             std::vector<std::pair<std::string, std::string>>{{"VA", "no"}, {"VB", "no"}, {"VC", "no"}})
            store.setVariable(name, value, VariableLogging::silent);
        // Taken by value, since the snapshot is a temporary that ends with this statement.
        auto item =
            configuration.snapshot()->configuration().menuBarSlideSection.containers->rawValue().front();

        ContainerEnvironment environment;
        // Left unset, the container uses the application's own component views, which one test
        // asks for.
        if (fakeViews)
            environment.makeComponentView =
                [this](const config::ComponentItem& component) -> std::unique_ptr<ComponentView> {
                std::unique_ptr<ComponentView> view;
                // A spacer with a height becomes a view of that height, one without becomes a
                // filling view, and anything else becomes a mandatory input. The container calls
                // this again whenever a hidden component returns, so it has to work long after
                // make() is done.
                if (const auto* spacerItem = std::get_if<config::SpacerComponent>(&component.kind())) {
                    const auto points = spacerItem->height->rawValue();
                    view =
                        std::make_unique<FakeComponentView>(points ? static_cast<int>(*points) : 0, !points);
                } else {
                    view = std::make_unique<FakeInputView>();
                }
                // The entry stays after its view is deleted and merely turns null, so made.size()
                // counts the views ever made, not those alive.
                made.emplace_back(view.get());
                return view;
            };
        environment.store = &store;
        // Copied here, so a test has to assign retrieveImage before it calls make(). An empty
        // function leaves the loading to the application.
        environment.retrieveImage = retrieveImage;
        controllers.push_back(std::make_unique<ContainerViewController>(item, kind, &slide, configuration,
                                                                        nullptr, std::move(environment)));
        auto& controller = *controllers.back();
        // The size is set before the views are loaded, because tests read the frames straight
        // after make() without running any events.
        controller.resize(300, 400);
        controller.loadView();
        return controller;
    }

    // A hidden component has a null view and gives a null rectangle, so positions in the result
    // match the configured positions.
    static std::vector<QRect> framesOf(const ContainerViewController& controller) {
        std::vector<QRect> frames;
        for (auto* view : controller.componentViews())
            frames.push_back(view ? view->geometry() : QRect());
        return frames;
    }

    static std::vector<std::string> namesOf(const ContainerViewController& controller) {
        std::vector<std::string> names;
        for (auto* view : controller.componentViews())
            names.push_back(view ? view->objectName().toStdString() : "");
        return names;
    }

    // Lets queued re-evaluations and running animations finish.
    static void settle(const ContainerViewController& controller) {
        QElapsedTimer timer;
        timer.start();
        // Runs for at least 30 ms, which gives queued changes time to start an animation, and then
        // for as long as one is running. The limit of 5 seconds lets a stuck animation show up as
        // a failed expectation, not as a test that hangs.
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while ((controller.animationIsRunning() || timer.elapsed() < 30) && timer.elapsed() < 5000);
    }

    ContentManager store;
    CurrentConfiguration configuration;
    // Stands for the slide that supervises the container and records each validity reported to it.
    RecordingSupervisor slide;
    ContainerView::ImageRetrieval retrieveImage;
    // QPointer turns null when its view is deleted, so an entry can outlive the view.
    std::vector<QPointer<QWidget>> made;
    // Declared last, so even without TearDown the containers would be destroyed before the members
    // above.
    std::vector<std::unique_ptr<ContainerViewController>> controllers;
};

TEST_F(ContainerTest, StacksTheVisibleComponentsFromTheTop) {
    struct Case {
        Kind kind;
        int inset;
    };
    for (const auto& [kind, inset] : std::vector<Case>{{Kind::inSlide, 0},
                                                       {Kind::inSoleSlide, 10},
                                                       {Kind::inMenuBarSlide, 10},
                                                       {Kind::inSidebar, 10}}) {
        // The inset applies on the left and the right: 300 - 2 * 10 = 280. Above the first view
        // there is none, as the expected frames start at y 0.
        const int width = 300 - 2 * inset;
        auto& controller = make(spacer(height(30)) + spacer(height(50) + condition("VA == 'yes'")) +
                                    spacer(height(20)) + spacer(height(10)),
                                kind);
        // The hidden component takes no room: the third view starts at 30, right below the first,
        // and not at 80.
        EXPECT_EQ(framesOf(controller),
                  (std::vector<QRect>{QRect(inset, 0, width, 30), QRect(), QRect(inset, 30, width, 20),
                                      QRect(inset, 50, width, 10)}));
        // Named by their configured positions, whatever is hidden.
        EXPECT_EQ(namesOf(controller),
                  (std::vector<std::string>{"component-0", "", "component-2", "component-3"}));
    }
}

TEST_F(ContainerTest, MakesTheViewsWithTheComponentViewFactory) {
    // The last argument turns the fake views off.
    auto& controller = make(spacer(height(30)) + spacer(""), Kind::inSoleSlide, {}, {}, false);
    const auto views = controller.componentViews();
    ASSERT_EQ(views.size(), 2U);
    ASSERT_NE(views[0], nullptr);
    ASSERT_NE(views[1], nullptr);
    EXPECT_FALSE(views[0]->shouldFillSpace());
    EXPECT_TRUE(views[1]->shouldFillSpace());
    EXPECT_EQ(views[0]->objectName().toStdString(), "component-0");
    // bottom() is the last row inside, so 399 means that the filling spacer reaches the end of the
    // 400 points. The 10 on the left is the inset of a sole slide.
    EXPECT_EQ(views[1]->geometry().bottom(), 399);
    EXPECT_EQ(views[1]->geometry().left(), 10);
}

TEST_F(ContainerTest, FillingViewsShareTheFreeHeightEqually) {
    struct Case {
        std::string components;
        std::vector<QRect> frames;
    };
    // The container is 400 high. In the second row 400 - 30 - 70 leaves 300 for the one filling
    // view; in the third 400 - 100 leaves 300, so 150 for each of two. Without a filling view, as
    // in the first row, the rest stays empty at the bottom.
    const std::vector<Case> cases{
        {spacer(height(30)) + spacer(height(70)), {QRect(0, 0, 300, 30), QRect(0, 30, 300, 70)}},
        {spacer(height(30)) + spacer("") + spacer(height(70)),
         {QRect(0, 0, 300, 30), QRect(0, 30, 300, 300), QRect(0, 330, 300, 70)}},
        {spacer("") + spacer(height(100)) + spacer(""),
         {QRect(0, 0, 300, 150), QRect(0, 150, 300, 100), QRect(0, 250, 300, 150)}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(framesOf(make(row.components)), row.frames) << row.components;
}

TEST_F(ContainerTest, WatchesTheVariablesOfItsConditionsThroughNamedConditions) {
    auto& controller = make(spacer(height(10)) + spacer(height(20) + condition("VA == 'yes' || IsReady")));
    // The named condition is listed together with VB, the variable it reads, because a change of
    // VB alone can alter the result.
    EXPECT_EQ(controller.componentsConditions(), (std::set<std::string>{"IsReady", "VA", "VB"}));
    ASSERT_EQ(controller.componentViews()[1], nullptr);

    // VB makes IsReady true and thereby the whole condition, although VA is still "no".
    store.setVariable("VB", "yes");
    settle(controller);
    ASSERT_NE(controller.componentViews()[1], nullptr);
    EXPECT_EQ(controller.componentViews()[1]->geometry(), QRect(0, 10, 300, 20));
    // The controller itself is not shown in this test, so plain visibility would be false; this
    // asks whether the view would show along with it.
    EXPECT_TRUE(controller.componentViews()[1]->isVisibleTo(&controller));
    // One view from the start and one for the component that appeared: the first was not made
    // again.
    EXPECT_EQ(made.size(), 2U);

    // A view that stays is kept; the unrelated VC is not watched.
    store.setVariable("VA", "yes");
    store.setVariable("VC", "yes");
    settle(controller);
    EXPECT_EQ(made.size(), 2U);
}

TEST_F(ContainerTest, AnyConditionWatchesTheVariablesOfEveryNamedCondition) {
    // A named condition that cannot be evaluated fails every condition, so a condition that names
    // none of them still changes with what they read.
    EXPECT_EQ(make(spacer(height(10) + condition("VC == 'yes'"))).componentsConditions(),
              (std::set<std::string>{"IsReady", "VB", "VC"}));
    EXPECT_TRUE(make(spacer(height(10))).componentsConditions().empty()) << "no condition, nothing watched";
}

TEST_F(ContainerTest, AHiddenComponentComesBackAsANewView) {
    auto& controller = make(spacer(height(10) + condition("VA == 'no'")) + spacer(height(20)));
    // QPointer shows later whether the view was deleted or merely hidden; the second one must
    // survive the change.
    QPointer<QWidget> first = controller.componentViews()[0];
    QPointer<QWidget> second = controller.componentViews()[1];

    store.setVariable("VA", "yes");
    settle(controller);
    EXPECT_EQ(controller.componentViews()[0], nullptr);
    // The event loop runs here do not carry out deferred deletions, so they are sent by hand.
    // Without this line the first view would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The view that stays moves up from y 10 to y 0, into the room the hidden one has left.
    EXPECT_EQ(second->geometry(), QRect(0, 0, 300, 20));

    store.setVariable("VA", "no");
    settle(controller);
    ASSERT_NE(controller.componentViews()[0], nullptr);
    EXPECT_EQ(controller.componentViews()[0]->objectName().toStdString(), "component-0");
    EXPECT_TRUE(controller.componentViews()[0]->isVisibleTo(&controller));
    EXPECT_EQ(framesOf(controller), (std::vector<QRect>{QRect(0, 0, 300, 10), QRect(0, 10, 300, 20)}));
    // Three in total: the two from the start and a new one for the component that came back.
    EXPECT_EQ(made.size(), 3U);
}

TEST_F(ContainerTest, ChangesDuringAnAnimationAreCountedAndReplayedOneAtATime) {
    auto& controller =
        make(spacer(height(10) + condition("VA == 'no'")) + spacer(height(20) + condition("VB == 'no'")));
    store.setVariable("VA", "yes");
    // Runs the queued evaluation just far enough to start the animation; settle() would wait for
    // its end and leave nothing to interrupt.
    test::processPendingEvents();
    ASSERT_TRUE(controller.animationIsRunning());
    // Three different values, so that each assignment is a change of its own.
    for (const auto* value : {"x", "y", "z"})
        store.setVariable("VB", value);
    test::processPendingEvents();
    EXPECT_EQ(controller.reloadInterfaceNeededCount(), 3);

    // The first replay hides the second component and animates; the others wait for its end.
    settle(controller);
    EXPECT_EQ(controller.componentViews(), (std::vector<ComponentView*>{nullptr, nullptr}));
    // When the first animation ends, one of the three changes is replayed and hides the second
    // component, which animates again. The end of that replays another, which alters nothing and
    // so starts no animation whose end could replay the third. One therefore stays counted.
    EXPECT_EQ(controller.reloadInterfaceNeededCount(), 1);
    EXPECT_FALSE(controller.animationIsRunning());
}

TEST_F(ContainerTest, AConditionThatCannotBeEvaluatedHidesItsComponentAndIsLogged) {
    test::LogRecorder recorder;
    const std::string prefix = "Unable to evaluate the expression VA > 3.0. ";
    // Reads the recorder afresh at each call and skips unrelated messages, so the count grows as
    // the test goes on. The level of each warning found is checked on the way.
    const auto warnings = [&] {
        std::vector<std::string> found;
        for (const auto& [level, message] : recorder.entries()) {
            if (message.starts_with("Unable to evaluate")) {
                EXPECT_EQ(level, platform::LogLevel::warning);
                found.push_back(message);
            }
        }
        return found;
    };
    // VA holds the text "no", which cannot be ordered against a number, so the evaluation fails
    // instead of giving false.
    auto& controller = make(spacer(height(10) + condition("VA > 3.0")) + spacer(height(20)));
    EXPECT_EQ(controller.componentViews()[0], nullptr);
    ASSERT_EQ(warnings().size(), 1U);
    EXPECT_TRUE(warnings()[0].starts_with(prefix)) << warnings()[0];
    // The error's own description follows.
    EXPECT_GT(warnings()[0].size(), prefix.size());

    // Evaluated again, and logged again, at each change of its variables.
    store.setVariable("VA", "again", VariableLogging::silent);
    settle(controller);
    EXPECT_EQ(warnings().size(), 2U);
}

TEST_F(ContainerTest, SupervisesItsMandatoryViewsAndForgetsTheHiddenOnes) {
    auto& controller = make(input(condition("VA == 'no'")) + spacer(height(10)));
    // Not to be used after the component is hidden below: the container gives that view up and
    // makes another one later.
    auto* element = dynamic_cast<FakeInputView*>(controller.componentViews()[0]);
    ASSERT_NE(element, nullptr);
    // The input reports to the container's view model, not to the slide. The view model passes the
    // container's validity on, which is what slide.reports shows.
    EXPECT_EQ(element->mandatorySupervisor(), &controller.viewModel());
    EXPECT_FALSE(controller.viewModel().isValid());
    EXPECT_EQ(slide.reports, std::vector<bool>{false});

    // Hidden by its condition, the empty input no longer blocks the slide.
    store.setVariable("VA", "yes");
    settle(controller);
    EXPECT_TRUE(controller.viewModel().isValid());
    // The slide hears about the change although nobody filled in the input: hiding it was enough.
    EXPECT_EQ(slide.reports, (std::vector<bool>{false, true}));

    // Shown again, it is a new, empty input.
    store.setVariable("VA", "no");
    settle(controller);
    auto* again = dynamic_cast<FakeInputView*>(controller.componentViews()[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(controller.viewModel().isValid());
    again->fill();
    EXPECT_TRUE(controller.viewModel().isValid());
    // The full sequence: empty at first, hidden, shown again empty, then filled. An extra or
    // repeated report would fail the comparison.
    EXPECT_EQ(slide.reports, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ContainerTest, AReleasedContainerIgnoresChangesStillQueued) {
    auto& controller = make(spacer(height(10) + condition("VA == 'no'")));
    store.setVariable("VA", "yes");
    // No events have run since VA changed, so the container is destroyed with that change still
    // waiting. The reference from make() no longer refers to a living object after this.
    controllers.clear();
    test::processPendingEvents();
    // A container that still listened would show the component again and make a second view, so
    // the count of 1 below covers this change as well as the queued one.
    store.setVariable("VA", "no");
    test::processPendingEvents();
    EXPECT_EQ(made.size(), 1U);
    (void)controller;
}

TEST_F(ContainerTest, FrameAndBackgroundDependOnWhereTheContainerIsShown) {
    struct Case {
        Kind kind;
        bool frame;
        bool background;
    };
    for (const auto& [kind, frame, background] : std::vector<Case>{{Kind::inSlide, true, true},
                                                                   {Kind::inSoleSlide, false, true},
                                                                   {Kind::inMenuBarSlide, false, true},
                                                                   {Kind::inSidebar, false, false}}) {
        // No components are needed, as the frame and the colours belong to the container itself.
        auto& controller = make("", kind);
        EXPECT_EQ(controller.border().drawn, frame);
        EXPECT_EQ(controller.frameColor().has_value(), frame);
        EXPECT_EQ(controller.backgroundColor(),
                  background ? std::optional<QColor>(systemColor(SystemColor::controlBackground))
                             : std::nullopt);
    }
}

TEST_F(ContainerTest, TheFrameTakesTheBorderColourTheDefaultBorderStyleOrGray) {
    // Light and dark mode get the same colour in both styles, so the result does not depend on the
    // appearance of the machine that runs the test.
    const std::string style =
        "<key>ColorStyles</key><dict><key>DefaultBorder</key><dict><key>LightMode</key>"
        "<string>#112233</string><key>DarkMode</key><string>#112233</string></dict></dict>";
    const std::string own = "<key>BorderColor</key><dict><key>LightMode</key><string>#445566</string>"
                            "<key>DarkMode</key><string>#445566</string></dict>";
    struct Case {
        std::string containerKeys;
        std::string rootKeys;
        QColor expected;
    };
    // From the weakest source to the strongest: the system's gray when nothing is configured, then
    // the default style, then the container's own colour, which wins although the style is present
    // too.
    for (const auto& row : std::vector<Case>{{"", "", systemColor(SystemColor::gray)},
                                             {"", style, QColor("#112233")},
                                             {own, style, QColor("#445566")}}) {
        auto& controller = make("", Kind::inSlide, row.containerKeys, row.rootKeys);
        EXPECT_EQ(controller.frameColor(), row.expected) << row.containerKeys << row.rootKeys;
    }
}

TEST_F(ContainerTest, TheBackgroundImageIsRetrievedWhenShownAndAFailureIsLogged) {
    std::vector<std::string> asked;
    bool succeed = false;
    // Stands in for the image loading and completes before it returns, so the results can be
    // checked without running events. It refers to the local succeed, so changing that later
    // alters what containers already made will get.
    retrieveImage = [&](const Url& address, std::function<void(ImageResult)> completion) {
        asked.push_back(address.absoluteString());
        if (succeed) {
            QImage image(4, 4, QImage::Format_ARGB32);
            image.fill(Qt::red);
            completion(image);
        } else {
            completion(failure(VestrilError::missingFile(address.absoluteString())));
        }
    };
    test::LogRecorder recorder;
    const std::string image = "<key>BackgroundImage</key><string>/images/${VA}.png</string>";
    auto& failing = make("", Kind::inSlide, image);
    failing.show();
    // The address was filled with VA's value "no" before the retrieval was asked for.
    EXPECT_EQ(asked, std::vector<std::string>{"/images/no.png"});
    EXPECT_EQ(test::messagesOf(recorder),
              std::vector<std::string>{"Error while retrieving image url at /images/no.png. " +
                                       VestrilError::missingFile("/images/no.png").localizedDescription()});
    // A configured picture that fails is not replaced by the usual background colour: neither a
    // colour nor a picture remains.
    EXPECT_EQ(failing.backgroundColor(), std::nullopt);
    EXPECT_TRUE(failing.backgroundPicture().isNull());

    // Filled once, when the view is loaded; every appearance change retrieves it again.
    succeed = true;
    auto& shown = make("", Kind::inSlide, image);
    shown.show();
    EXPECT_FALSE(shown.backgroundPicture().isNull());
    // A new value that must not show up in the address: the next request still has to ask for
    // no.png.
    store.setVariable("VA", "later", VariableLogging::silent);
    QEvent change(Appearance::changeEventType());
    // Sent directly to this one container, so the failing one above does not ask again.
    QCoreApplication::sendEvent(&shown, &change);
    // One request from the failing container and two from the shown one, the second of them caused
    // by the appearance change.
    EXPECT_EQ(asked, (std::vector<std::string>{"/images/no.png", "/images/no.png", "/images/no.png"}));
}

// A component that fills the container (a picture, a table, a web page) lies under the frame: the
// frame's line stays drawn over it.
TEST_F(ContainerTest, TheFrameIsDrawnAboveFillingContent) {
    auto& controller =
        make(spacer(height(40)) + spacer("") + spacer(height(20) + condition("VA == 'yes'")), Kind::inSlide);
    ComponentView* filling = controller.componentViews()[1];
    ASSERT_NE(filling, nullptr);
    // Gives the filling view an opaque blue background that reaches its edges, so a frame drawn
    // beneath it would be covered and the edge pixels would turn blue.
    QPalette blue = filling->palette();
    blue.setColor(QPalette::Window, QColor(0, 0, 255));
    filling->setPalette(blue);
    filling->setAutoFillBackground(true);
    controller.show();
    test::processPendingEvents();
    ASSERT_EQ(filling->geometry().left(), 0) << "the content reaches the frame";
    const auto frame = controller.frameColor();
    ASSERT_TRUE(frame);
    const QImage picture = controller.grab().toImage();
    // The points lie at mid-height or mid-width, away from the rounded corners. In a picture of
    // 300 by 400 the last column is 299 and the last row 399.
    EXPECT_EQ(picture.pixelColor(0, 200).rgb(), frame->rgb()) << "left edge";
    EXPECT_EQ(picture.pixelColor(299, 200).rgb(), frame->rgb()) << "right edge";
    EXPECT_EQ(picture.pixelColor(150, 399).rgb(), frame->rgb()) << "bottom edge";
    EXPECT_EQ(picture.pixelColor(150, 200), QColor(0, 0, 255)) << "the content inside";

    // A component made later goes under the frame as well.
    store.setVariable("VA", "yes");
    // The new view takes the lowest 20 points and the filling one shrinks to end at 380, so the
    // pixel checked at y 200 still lies beside blue content.
    settle(controller);
    ASSERT_NE(controller.componentViews()[2], nullptr);
    EXPECT_EQ(controller.grab().toImage().pixelColor(0, 200).rgb(), frame->rgb());
}

// A part repainted (a carousel's turn, a caret) is painted as the same part of a whole paint,
// wherever it lies: inside the frame, across an edge or a corner, or in several pieces.
TEST_F(ContainerTest, APartRepaintedIsPaintedAsTheSamePartOfAWholePaint) {
    // The system's opaque gray, and a translucent frame through which the background's edge shows.
    const std::string translucent =
        "<key>BorderColor</key><dict><key>LightMode</key><string>#445566</string><key>DarkMode</key>"
        "<string>#445566</string><key>AlphaLight</key><real>0.5</real><key>AlphaDark</key><real>0.5</real>"
        "</dict>";
    const QColor behind(200, 30, 30); // shows at the rounded corners
    for (const std::string& containerKeys : {std::string(), translucent}) {
        auto& controller = make(spacer(height(40)), Kind::inSlide, containerKeys);
        ASSERT_TRUE(controller.frameColor());
        ASSERT_TRUE(controller.backgroundColor());
        // Paints the given part over the colour behind. DrawChildren alone leaves out the window
        // background that Qt would otherwise add, so the corners keep the colour behind. The
        // offset is the part's own top left, because Qt moves the part's bounding rectangle to
        // that offset.
        const auto render = [&controller, &behind](const QRegion& part) {
            QImage image(controller.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(behind);
            // The part is drawn where it lies in the container.
            controller.render(&image, part.boundingRect().topLeft(), part, QWidget::DrawChildren);
            return image;
        };
        // The reference for both containers: the same painting with nothing left out.
        const QImage whole = render(QRegion(controller.rect()));
        // Makes sure the comparison has something to find: if the corner looked like the middle, a
        // wrongly painted corner could pass.
        ASSERT_NE(whole.pixel(0, 0), whole.pixel(150, 200)) << "a corner shows what lies behind";
        // The second part is everything but the outermost pixels, the fourth covers the lower
        // right corner. The last consists of two rectangles whose bounding box, from 2,2 to
        // 119,29, also holds pixels that belong to neither and must stay untouched.
        for (const QRegion& part : std::vector<QRegion>{
                 QRect(40, 60, 200, 100),
                 QRect(1, 1, 298, 398),
                 QRect(0, 100, 30, 40),
                 QRect(280, 380, 20, 20),
                 QRegion(QRect(20, 20, 100, 10)) + QRect(2, 2, 5, 5),
             }) {
            const QImage painted = render(part);
            int wrong = 0;
            QPoint first;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    // Outside the part the image must still show the colour it was filled with, so
                    // painting too much is found as well as painting too little.
                    const QRgb expected = part.contains(QPoint(x, y)) ? whole.pixel(x, y) : behind.rgba();
                    // The count goes up only for pixels that differ, and the position is kept just
                    // for the first of them.
                    if (painted.pixel(x, y) != expected && wrong++ == 0) {
                        first = QPoint(x, y);
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << containerKeys << " part at " << part.boundingRect().x() << ","
                                << part.boundingRect().y() << "; first wrong pixel at " << first.x() << ","
                                << first.y();
        }
    }
}

// A container without a colour (the side container, or one whose picture did not come) paints
// nothing of its own: what lies behind it shows, not undefined pixels.
TEST_F(ContainerTest, WithoutABackgroundWhatLiesBehindShowsThrough) {
    // The window paints itself green, which is what must appear through the container.
    QWidget window;
    window.resize(300, 400);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto& side = make("", Kind::inSidebar);
    ASSERT_EQ(side.backgroundColor(), std::nullopt);
    side.setParent(&window);
    side.move(0, 0);
    // Qt hides a widget when its parent changes, so it has to be shown explicitly.
    side.show();
    window.show();
    test::processPendingEvents();
    const QImage picture = window.grab().toImage();
    EXPECT_EQ(picture.pixelColor(150, 200), QColor(0, 200, 0));
    // A widget deletes its children when it is destroyed. The container belongs to the fixture's
    // list, so it is taken out of the window before the window ends; otherwise it would be deleted
    // twice.
    side.setParent(nullptr);
}

TEST_F(ContainerTest, ReadsTheBackgroundImageWithTheApplicationsImageLoading) {
    // The folder has to last until the picture is loaded, so it lives as long as the test.
    testsupport::TemporaryFolder folder;
    const auto file = folder.path() / "background.png";
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    // retrieveImage was not assigned, so the container gets an empty function and loads the file
    // through the application's own code.
    auto& controller =
        make("", Kind::inSoleSlide, "<key>BackgroundImage</key><string>" + file.string() + "</string>");
    controller.show();
    QElapsedTimer timer;
    timer.start();
    // The picture may arrive later, through the event loop, so events are run until it is there or
    // 5 seconds have passed.
    while (controller.backgroundPicture().isNull() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(controller.backgroundPicture().size(), QSize(3, 2));
    // With a picture in place the container reports no background colour.
    EXPECT_EQ(controller.backgroundColor(), std::nullopt);
}

// The frame is drawn in pieces; together they must be exactly the one rounded outline a painter
// strokes, on any background, in translucent colours (no pixel drawn twice), at whole and
// fractional scales, and within a clip the caller set.
TEST(ContainerFrame, ItsPiecesMakeExactlyTheOutlineStrokedAtOnce) {
    // clip is what the caller had set on the painter. exposed is the part being repainted: it
    // limits the painter too, and is also handed to drawFrameOutline as a region.
    struct Case {
        QSize size;
        QColor color;
        QColor background;
        double scale;
        QRect clip;    // none when empty
        QRect exposed; // the whole frame when empty
    };
    // A translucent colour reveals pixels painted twice: alpha 120 covers about 47 percent once
    // and about 72 percent the second time. An opaque colour would hide such an overlap.
    const QColor blue(0, 90, 200), translucentBlack(20, 20, 20, 120), translucentWhite(255, 255, 255, 40);
    // The sizes go down to 2 by 50, where hardly any straight edge is left between the corners,
    // and the scales include 1.5, where edges fall between pixels.
    const std::vector<Case> cases = {
        {{400, 540}, blue, Qt::white, 1, {}, {}},
        {{400, 540}, translucentBlack, Qt::white, 1, {}, {}},
        {{861, 333}, translucentWhite, Qt::transparent, 1, {}, {}},
        {{400, 540}, translucentBlack, QColor(40, 40, 40), 2, {}, {}},
        {{400, 540}, blue, Qt::white, 1.5, {}, {}},
        {{30, 30}, translucentBlack, Qt::white, 1, {}, {}},
        {{16, 16}, translucentBlack, Qt::white, 1, {}, {}},
        {{15, 40}, blue, Qt::white, 1, {}, {}},
        {{40, 15}, translucentBlack, Qt::transparent, 1, {}, {}},
        {{2, 50}, blue, Qt::white, 1, {}, {}},
        {{300, 200}, translucentBlack, Qt::white, 1, {0, 50, 120, 100}, {}},
        // A part repainted: inside, across an edge, across a corner, all but the outermost pixels.
        {{300, 200}, translucentBlack, Qt::white, 1, {}, {40, 40, 100, 50}},
        {{300, 200}, translucentBlack, Qt::white, 1, {}, {-2, 60, 40, 30}},
        {{300, 200}, blue, Qt::white, 1, {}, {290, 185, 30, 30}},
        {{300, 200}, translucentBlack, Qt::white, 2, {}, {1, 1, 298, 198}},
    };
    const auto draw = [](const Case& c, const std::function<void(QPainter&, const QRect&)>& frame) {
        // Leaves a margin of 3 points on each side, so anything drawn outside the frame shows up
        // in the comparison. A frame of 400 by 540 at scale 1.5 gives 609 by 819 pixels.
        const QSize pixels(int((c.size.width() + 6) * c.scale), int((c.size.height() + 6) * c.scale));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // From here on the painter works in points, so the drawing code is the same at every
        // scale.
        image.setDevicePixelRatio(c.scale);
        image.fill(c.background);
        QPainter painter(&image);
        painter.translate(3, 3);
        if (!c.clip.isEmpty()) {
            painter.setClipRect(c.clip);
        }
        if (!c.exposed.isEmpty()) {
            painter.setClipRect(c.exposed, Qt::IntersectClip);
        }
        frame(painter, QRect(QPoint(0, 0), c.size));
        return image;
    };
    for (const Case& c : cases) {
        // The reference: one rounded rectangle stroked at once, limited only by the clip.
        const QImage stroked = draw(c, [&c](QPainter& painter, const QRect& frame) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(c.color, ContainerView::borderWidth));
            // A stroke lies half on each side of its path. Moved in by half a point, a line one
            // point wide covers exactly the outermost points: for a width of 300 the path runs
            // from 0.5 to 299.5.
            painter.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), ContainerView::cornerRadius,
                                    ContainerView::cornerRadius);
        });
        // The same frame from the code under test, which also learns the exposed part; when none
        // is given, the whole frame counts as exposed.
        const QImage pieces = draw(c, [&c](QPainter& painter, const QRect& frame) {
            drawFrameOutline(painter, frame, c.color,
                             c.exposed.isEmpty() ? QRegion(frame) : QRegion(c.exposed));
        });
        // The images are compared pixel by pixel without tolerance, so even a slight difference in
        // the smoothing at a corner fails.
        EXPECT_EQ(pieces, stroked) << c.size.width() << "x" << c.size.height() << " "
                                   << c.color.name(QColor::HexArgb).toStdString() << " at " << c.scale;
    }
}

} // namespace
} // namespace vestril::app

/*
 * Tests how slides report their validity, get built, move and are laid out. The model tests post
 * on a center of their own and read the outcome from a journal. The fixture's tests turn
 * configuration text into a live 900 × 500 view through show(), then drive it through its view
 * model, transition() or reloadSlides(). Moves and the first selection finish on later turns of
 * the event loop, so the tests turn it before they look at visibility, geometry, the log or the
 * stored slide index.
 */
#include "Application/Core/NotificationCenter.h"
#include "Application/Slides/ContentViewController.h"
#include "Application/Slides/SlideViewController.h"
#include "Application/Slides/SlideViewModel.h"
#include "Application/Slides/SlidesActionManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/SlideTestSupport.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QVariantAnimation>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using Names = std::vector<std::string>;

// Turns the event loop until the move's end shows, for up to seconds past the animation's own
// time: a loaded machine runs the animation's frames late.
void runUntil(const std::function<bool()>& arrived) {
    // Returns at the deadline as well as on arrival and does not fail by itself; the expectations
    // after the call are what report a move that did not finish.
    QElapsedTimer clock;
    clock.start();
    while (!arrived() && clock.elapsed() < ContentViewController::transitionMilliseconds + 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // One more turn lets work queued by the arrival itself run before the caller looks.
    test::processPendingEvents();
}

// A mandatory element whose validity the test sets.
class FakeElement : public MandatorySupervised {
public:
    bool isValid() const override { return valid; }
    void showInvalidState() override { ++showings; }
    bool valid = true;
    int showings = 0;
};

config::SlideItem anySlide() {
    return config::SlideItem();
}

TEST(SlideViewModelTest, PostsItsValidityOnlyWhileOnScreen) {
    test::widgetApplication();
    NotificationCenter center;
    // Declared after the center because its destructor unsubscribes there: locals are destroyed in
    // reverse order, so the center is still alive then.
    test::NotificationJournal journal(center);
    SlideViewModel model(anySlide(), center);
    FakeElement first;
    FakeElement second;
    test::LogRecorder recorder;

    first.valid = false;
    model.mandatoryElementDidChange(first);
    EXPECT_TRUE(journal.take().empty()) << "stored while off screen, nothing posted";

    model.shouldNotifyForValidState = true;
    // Posts the state stored while off screen. The argument false leaves the log alone, which is
    // why the recorder is still empty below.
    model.notifyForValidState(false);
    EXPECT_EQ(journal.take(), (Names{"slideHasInvalidMandatoryElements"}));
    EXPECT_TRUE(recorder.entries().empty()) << "no log line when it comes on screen";

    // This element is valid, but the first one is not yet, so the slide as a whole is still
    // invalid and says so again. The turn to valid comes with the first element's report: two
    // reports give two notifications and two log lines.
    model.mandatoryElementDidChange(second);
    first.valid = true;
    model.mandatoryElementDidChange(first);
    EXPECT_EQ(journal.take(),
              (Names{"slideHasInvalidMandatoryElements", "allMandatoryElementsInSlideAreValid"}));
    EXPECT_EQ(test::messagesOf(recorder), (Names{"The slide contains invalid (or empty) mandatory elements",
                                                 "All the mandatory elements in the slide are valid"}));
    EXPECT_EQ(recorder.entries().front().first, platform::LogLevel::info);

    second.valid = false;
    // The request reaches both elements although the first is valid by now; the model does not
    // pick out the invalid ones.
    model.showInvalidMandatoryElements();
    EXPECT_EQ(first.showings, 1);
    EXPECT_EQ(second.showings, 1);

    // The slide still counts as on screen and the second element is invalid, so the report below
    // would post if this switch did not hold it back.
    model.setReportsValidity(false);
    model.mandatoryElementDidChange(second);
    EXPECT_TRUE(journal.take().empty()) << "a slide of a window of its own keeps its validity to itself";
}

TEST(SlideViewModelTest, ASlideWithoutMandatoryElementsIsValidWhenItComesOnScreen) {
    test::widgetApplication();
    NotificationCenter center;
    test::NotificationJournal journal(center);
    auto model = std::make_shared<SlideViewModel>(anySlide(), center);
    CurrentConfiguration unloaded;
    SlideViewController controller(model, SlideViewController::Kind::standard, nullptr,
                                   SlideViewController::defaultContainerFactory(unloaded, {}));
    // The controller is not shown in this test, so the view is loaded and the appearance calls are
    // made by hand, in the order a slide coming on screen needs.
    controller.view();
    controller.viewWillAppear();
    // No element has reported, and a slide with nothing to object counts as valid.
    EXPECT_EQ(journal.take(), (Names{"allMandatoryElementsInSlideAreValid"}));
    EXPECT_TRUE(model->shouldNotifyForValidState);
    controller.viewWillDisappear();
    EXPECT_FALSE(model->shouldNotifyForValidState);

    // Same center and same journal as above, so the silence at the end comes from the kind of
    // slide and not from a missing listener.
    auto sole = std::make_shared<SlideViewModel>(anySlide(), center);
    SlideViewController soleController(sole, SlideViewController::Kind::sole, nullptr,
                                       SlideViewController::defaultContainerFactory(unloaded, {}));
    soleController.view();
    soleController.viewWillAppear();
    EXPECT_TRUE(journal.take().empty()) << "only the main window's slides report";
}

// Holds one content controller and what it works with. The controller is handed pointers to the
// store and the relay, so it is declared last and destroyed first; TearDown() drops it even
// earlier.
class ContentViewControllerTest : public testing::Test {
protected:
    void SetUp() override { test::widgetApplication(); }
    void TearDown() override {
        // Destroyed while the store, relay and configuration still exist; the turn after it lets
        // events left over from the destruction run before those go too.
        content.reset();
        test::processPendingEvents();
    }

    // The model publishes into the test's own store, or into the one given (the containers read
    // the shared one).
    ContentViewController& show(const std::string& file, ContentManager* publishingInto = nullptr) {
        // The previous controller goes before its configuration is swapped. A reference returned
        // by an earlier show() is dangling from here on.
        content.reset();
        configuration.replace(test::loadedConfiguration(file));
        ContentViewModel::Dependencies dependencies(configuration, NotificationCenter::defaultCenter());
        dependencies.store = publishingInto ? publishingInto : &store;
        dependencies.relay = &relay;
        content = std::make_unique<ContentViewController>(std::move(dependencies), ComponentServices{});
        content->resize(900, 500);
        content->show();
        // The first slide is selected on a turn of the event loop, not in the constructor, so
        // without this the store would lack the index when the caller reads it.
        test::processPendingEvents();
        return *content;
    }

    // One flag per slide, in slide order. QWidget::isVisible() also requires the ancestors to be
    // visible, so the flags mean something only once show() has put the content on screen.
    std::vector<bool> visibility() const {
        std::vector<bool> visible;
        for (const SlideViewController* slide : content->slideViewControllers()) {
            visible.push_back(slide->isVisible());
        }
        return visible;
    }

    ContentManager store;
    SlidesActionManager relay;
    CurrentConfiguration configuration;
    std::unique_ptr<ContentViewController> content;
};

TEST_F(ContentViewControllerTest, BuildsEverySlideAndShowsTheSelectedOne) {
    // Three empty entries give three slides without containers; the test needs the slides, not
    // anything in them.
    ContentViewController& controller = show(test::slidesFile("Simple", {"", "", ""}));
    ASSERT_EQ(controller.slideViewControllers().size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        const SlideViewController& slide = *controller.slideViewControllers()[index];
        EXPECT_EQ(slide.objectName().toStdString(), "slide-" + std::to_string(index));
        EXPECT_EQ(slide.kind(), SlideViewController::Kind::standard);
        EXPECT_TRUE(slide.isViewLoaded()) << "built up front";
    }
    EXPECT_EQ(visibility(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(controller.slideViewControllers()[0]->geometry(), QRect(0, 0, 900, 500));
    EXPECT_EQ(store.variables().at("CURRENT_SLIDE_INDEX"), "0") << "slide 0 selected on the next turn";

    // This call destroys the controller checked above, so the lines below go through `content`
    // instead of the old reference. The file lists two slides, yet a single controller of the
    // menu-bar kind is expected.
    show(test::slidesFile("MenuBar", {"", ""}));
    ASSERT_EQ(content->slideViewControllers().size(), 1u);
    EXPECT_EQ(content->slideViewControllers()[0]->kind(), SlideViewController::Kind::menuBarSole);
}

TEST_F(ContentViewControllerTest, SlidesForwardAndBackToTheSelectedSlide) {
    ContentViewController& controller = show(test::slidesFile("Simple", {"", "", ""}));
    // Created after show(), so messages from building the slides are not counted and the first
    // entry is the move's own.
    test::LogRecorder recorder;
    controller.viewModel().selectSlide(2, true);
    // The success line is written when the move ends, which makes it the sign of arrival.
    runUntil([&] { return !recorder.entries().empty(); });
    EXPECT_EQ(controller.currentSlideIndex(), 2);
    EXPECT_EQ(visibility(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(controller.slideViewControllers()[2]->geometry(), QRect(0, 0, 900, 500));
    EXPECT_EQ(test::messagesOf(recorder), (Names{"Successfully operated the slide transition"}));
    ASSERT_FALSE(recorder.contexts().empty());
    EXPECT_EQ(recorder.contexts().front(), "[0 -> 2]");

    // Slide 2 is already current, so this first request starts nothing and the second one moves
    // from 2 to 1. The total of two log entries at the end proves it: one for 0 -> 2, one for 2 ->
    // 1.
    controller.viewModel().selectSlide(2, true);
    controller.viewModel().selectSlide(1, true);
    runUntil([&] { return recorder.entries().size() >= 2; });
    EXPECT_EQ(visibility(), (std::vector<bool>{false, true, false}));
    ASSERT_FALSE(recorder.contexts().empty());
    EXPECT_EQ(recorder.contexts().back(), "[2 -> 1]");
    EXPECT_EQ(recorder.entries().size(), 2u) << "re-selecting the current slide does not move";
}

TEST_F(ContentViewControllerTest, AMoveDrawsPicturesAndLeavesTheLiveSlidesStill) {
    // Native surfaces (video, web) must not move with a slide: the move is drawn from pictures,
    // and the slide arrived at comes on screen, in place, once it ends.
    std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Window</key>"
        "<dict><key>OnScreen</key><string>Simple</string></dict><key>Slides</key><array>";
    // Put together by hand because slidesFile() writes an empty container list into its slides.
    // Each slide gets its own word, so that the pictures differ and the pixel comparison below can
    // tell one slide from another.
    for (const char* words : {"First", "Second", "Third"}) {
        file += std::string("<dict><key>Containers</key><array><dict><key>Components</key><array><dict>"
                            "<key>Type</key><string>Text</string><key>Text</key><string>") +
                words + "</string></dict></array></dict></array></dict>";
    }
    ContentViewController& controller = show(file + "</array></dict></plist>");
    // Looks the widget up afresh on each call, so it gives null once the picture is deleted; the
    // waits below take that as the end of the move.
    const auto picture = [&controller] {
        return controller.findChild<QWidget*>(QStringLiteral("slide-transition"));
    };
    controller.transition(0, 1);
    ASSERT_NE(picture(), nullptr);
    EXPECT_TRUE(picture()->isVisible());
    EXPECT_EQ(picture()->geometry(), QRect(0, 0, 900, 500));
    // While the picture is up, no live slide is visible, neither the one leaving nor the one
    // arriving.
    EXPECT_EQ(visibility(), (std::vector<bool>{false, false, false}));
    for (const SlideViewController* slide : controller.slideViewControllers()) {
        EXPECT_EQ(slide->pos(), QPoint(0, 0));
    }
    // Halfway, the right half shows the left half of the slide coming in, drawn as it will stay.
    auto* animation = controller.findChild<QVariantAnimation*>();
    ASSERT_NE(animation, nullptr);
    // Jumps to the middle of the move instead of waiting for a frame to land there. The incoming
    // slide's left edge is then expected at 900 / 2 = 450, so columns 450 to 899 of the picture
    // match columns 0 to 449 after arrival.
    animation->setCurrentTime(ContentViewController::transitionMilliseconds / 2);
    const QImage halfway =
        picture()->grab().toImage().copy(450, 0, 450, 500).convertToFormat(QImage::Format_RGB32);
    runUntil([&] { return picture() == nullptr; });
    const QImage arrived =
        controller.grab().toImage().copy(0, 0, 450, 500).convertToFormat(QImage::Format_RGB32);
    // An assertion, because the loop reads both images at the same coordinates and needs them
    // equally large.
    ASSERT_EQ(halfway.size(), arrived.size());
    // The same but for the anti-aliasing of the container's rounded frame.
    int differing = 0;
    for (int y = 0; y < arrived.height(); ++y) {
        for (int x = 0; x < arrived.width(); ++x) {
            const QColor a = halfway.pixelColor(x, y);
            const QColor b = arrived.pixelColor(x, y);
            // The comparison adds 1 for a pixel whose three channel differences sum to more than
            // 48: 20 + 20 + 8 does not count, 20 + 20 + 9 does.
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                             std::abs(a.blue() - b.blue()) >
                         48;
        }
    }
    // 450 × 500 / 100 allows fewer than 2250 differing pixels. That is room for smoothed edges,
    // not for a shifted picture.
    EXPECT_LT(differing, arrived.width() * arrived.height() / 100);
    // The event loop does not turn between this call and the two after it, so both of those find a
    // move still under way.
    controller.transition(1, 0);

    // A move asked for during another ends that one at once and starts from where it was going.
    controller.transition(0, 1);
    controller.transition(1, 2);
    // The second move was cut short, but its target, slide 1, does not show up in between: the
    // third move hides the live slides at once.
    EXPECT_EQ(visibility(), (std::vector<bool>{false, false, false}));
    runUntil([&] { return picture() == nullptr; });
    EXPECT_EQ(picture(), nullptr);
    EXPECT_EQ(visibility(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(controller.slideViewControllers()[2]->geometry(), QRect(0, 0, 900, 500));
}

TEST_F(ContentViewControllerTest, AReloadRebuildsTheSlidesAndKeepsTheSelectionInRange) {
    ContentViewController& controller = show(test::slidesFile("Simple", {"", "", ""}));
    controller.viewModel().selectSlide(2, true);
    runUntil([&] { return visibility() == std::vector<bool>{false, false, true}; });

    // Swapped directly and not through show(), so the controller stays the same and reloadSlides()
    // has to pick up the change. The selected index 2 no longer exists among 0 and 1, so the
    // selection falls back to the last slide, and the stored index follows.
    configuration.replace(test::loadedConfiguration(test::slidesFile("Simple", {"", ""})));
    controller.reloadSlides();
    test::processPendingEvents();
    ASSERT_EQ(controller.slideViewControllers().size(), 2u);
    EXPECT_EQ(controller.currentSlideIndex(), 1);
    EXPECT_EQ(visibility(), (std::vector<bool>{false, true}));
    EXPECT_EQ(store.variables().at("CURRENT_SLIDE_INDEX"), "1");
}

TEST_F(ContentViewControllerTest, TheSlidesComponentsReadTheIndexOfTheSlideShownFirst) {
    // Components evaluate their conditions as the slides are built, where loading the
    // configuration left the slide's index blank.
    ContentManager& shared = ContentManager::shared();
    // This store is shared by the whole process, so a value left by an earlier test could hide a
    // missing update; blanking it makes the start the same whatever ran before.
    shared.setVariable("CURRENT_SLIDE_INDEX", "", VariableLogging::silent);
    // The condition goes into the XML unescaped: `==` is fine, but one with `<` or `&` would have
    // to be written with entities.
    const auto slide = [](const std::string& condition) {
        return "<dict><key>Containers</key><array><dict><key>Components</key><array><dict>"
               "<key>Type</key><string>Text</string><key>Text</key><string>Hello</string>"
               "<key>Condition</key><string>" +
               condition + "</string></dict></array></dict></array></dict>";
    };
    // Has to exist before show(), since the conditions are evaluated while the slides are being
    // built.
    test::LogRecorder recorder;
    show("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
         "<key>Window</key><dict><key>OnScreen</key><string>Simple</string></dict>"
         "<key>Slides</key><array>" +
             slide("CURRENT_SLIDE_INDEX == 0") + slide("CURRENT_SLIDE_INDEX == 1") +
             "</array></dict></plist>",
         &shared);
    EXPECT_EQ(test::messagesOf(recorder), Names{}) << "every condition can be evaluated";
    // A component whose condition is false has no widget in its slide, so looking for the widget
    // tells how the condition came out.
    const auto shows = [](const SlideViewController* built) {
        return built->findChild<QWidget*>(QStringLiteral("component-0")) != nullptr;
    };
    ASSERT_EQ(content->slideViewControllers().size(), 2u);
    // Both conditions were evaluated with the index at 0, so the first slide has its text and the
    // second does not.
    EXPECT_TRUE(shows(content->slideViewControllers()[0]));
    EXPECT_FALSE(shows(content->slideViewControllers()[1]));
    EXPECT_EQ(shared.variables().at("CURRENT_SLIDE_INDEX"), "0");
}

TEST(SlideViewControllerTest, LaysItsContainersSideBySide) {
    test::widgetApplication();
    config::SlideItem slide =
        test::loadedConfiguration(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Window</key><dict>"
            "<key>OnScreen</key><string>Simple</string></dict><key>Slides</key><array><dict><key>Containers</"
            "key>"
            "<array><dict><key>Components</key><array/><key>IsLarge</key><true/></dict>"
            "<dict><key>Components</key><array/></dict></array></dict></array></dict></plist>")
            ->configuration()
            .slides.at(0);
    NotificationCenter center;
    CurrentConfiguration unloaded;
    for (const auto& [kind, spacing] : std::vector<std::pair<SlideViewController::Kind, int>>{
             {SlideViewController::Kind::standard, 15},
             {SlideViewController::Kind::sole, 0},
             {SlideViewController::Kind::menuBarSole, 0}}) {
        SlideViewController controller(std::make_shared<SlideViewModel>(slide, center), kind, nullptr,
                                       SlideViewController::defaultContainerFactory(unloaded, {}));
        // Leaves exactly 900 × 400 for the containers after the left inset, the gap and the right
        // inset. With spacing 15 the view is 945 × 430; the large container takes two of three
        // parts, 600, and the other 300. The second one starts at 15 + 600 + 15 = 630. With
        // spacing 0 it starts at 600.
        controller.resize(900 + 3 * spacing, 400 + 2 * spacing);
        controller.show();
        ASSERT_EQ(controller.containerViews().size(), 2u);
        EXPECT_EQ(controller.containerViews()[0]->objectName(), QStringLiteral("container-0"));
        EXPECT_EQ(controller.containerViews()[1]->objectName(), QStringLiteral("container-1"));
        EXPECT_EQ(controller.containerViews()[0]->geometry(), QRect(spacing, spacing, 600, 400));
        EXPECT_EQ(controller.containerViews()[1]->geometry(), QRect(600 + 2 * spacing, spacing, 300, 400));
    }
}

} // namespace
} // namespace vestril::app

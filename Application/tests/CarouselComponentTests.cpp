/*
 * Checks the carousel from the inside out: first the selection as a plain object, then the view
 * with its buttons, indicators, hover state and timed advance, and last real video pages inside
 * it. View tests write a carousel as property list text, load it through a scoped configuration
 * and build the view from the first component. Most use the fixture's options, which replace pages
 * with empty views and shorten the delay; the video tests take the default options to get real
 * pages. A view is loaded, then sized and shown, and events run before positions or the opening
 * selection are read.
 */
#include "Application/Components/Carousel/CarouselComponentView.h"
#include "Application/Components/Carousel/CarouselControls.h"
#include "Application/Components/Carousel/CarouselSelection.h"
#include "Application/Components/ComponentViewFactory.h"
#include "Application/Components/Media/VideoComponentView.h"
#include "Application/UI/Appearance.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/Clicks.h"
#include "Application/tests/ComponentTestSupport.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Components/ComponentItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using test::click;

using Direction = CarouselNavigationButtonDirection;

// ---- The selection ----

TEST(CarouselSelectionTest, DirectionsAreNamedByTheirSymbols) {
    // The names are looked up in both directions below; the lookup is exact, so a capital letter
    // or a shortened name yields no direction.
    EXPECT_EQ(rawValue(Direction::forward), "chevron.compact.forward");
    EXPECT_EQ(rawValue(Direction::backward), "chevron.compact.backward");
    EXPECT_EQ(carouselNavigationButtonDirection("chevron.compact.forward"), Direction::forward);
    EXPECT_EQ(carouselNavigationButtonDirection("chevron.compact.backward"), Direction::backward);
    EXPECT_EQ(carouselNavigationButtonDirection("Chevron.compact.forward"), std::nullopt);
    EXPECT_EQ(carouselNavigationButtonDirection("forward"), std::nullopt);
}

TEST(CarouselSelectionTest, ButtonsStopAtTheEndsAndTheAdvanceWraps) {
    CarouselSelection selection(3);
    // Not being at an edge does not promise that a step will succeed: without a selection both
    // answers are false.
    EXPECT_FALSE(selection.isAtEdge(Direction::backward)) << "no selection, no edge";
    EXPECT_FALSE(selection.step(Direction::forward)) << "nowhere to move from";
    EXPECT_FALSE(selection.advance());

    selection.selectDefault(0);
    EXPECT_TRUE(selection.isAtEdge(Direction::backward));
    EXPECT_FALSE(selection.isAtEdge(Direction::forward));
    EXPECT_FALSE(selection.step(Direction::backward));
    EXPECT_EQ(selection.selectedItem(), 0u);
    // From page 0 two steps reach page 2, the last of three, where forward becomes an edge and
    // backward no longer is one.
    EXPECT_TRUE(selection.step(Direction::forward));
    EXPECT_TRUE(selection.step(Direction::forward));
    EXPECT_EQ(selection.selectedItem(), 2u);
    EXPECT_TRUE(selection.isAtEdge(Direction::forward));
    EXPECT_FALSE(selection.step(Direction::forward)) << "no wrap-around for the button";
    // From page 2 the same position that refused a step lets advance() go on to page 0, so the two
    // must not share their end check.
    EXPECT_TRUE(selection.advance());
    EXPECT_EQ(selection.selectedItem(), 0u) << "the automatic advance wraps";
    // A position outside 0 to 2 is ignored and not clamped, unlike the default index, which is
    // moved to the last page.
    selection.select(7);
    EXPECT_EQ(selection.selectedItem(), 0u) << "a position past the pages changes nothing";
}

TEST(CarouselSelectionTest, TheDefaultPageStaysInsideThePages) {
    struct Row {
        std::size_t count;
        std::int64_t defaultIndex;
        std::optional<std::size_t> selected;
    };
    // An index of 5 with three pages becomes 2, the last page. With no pages there is nothing to
    // clamp to, so the selection stays empty.
    for (const auto& row : {Row{3, 2, 2u}, Row{3, 5, 2u}, Row{1, 0, 0u}, Row{0, 0, std::nullopt}}) {
        CarouselSelection selection(row.count);
        selection.selectDefault(row.defaultIndex);
        EXPECT_EQ(selection.selectedItem(), row.selected)
            << row.count << " pages, default " << row.defaultIndex;
    }
    // A single page is first and last at once, so both directions are at their edge.
    CarouselSelection one(1);
    one.selectDefault(0);
    EXPECT_TRUE(one.isAtEdge(Direction::backward) && one.isAtEdge(Direction::forward));
}

// ---- The view ----

std::string text(const std::string& value) {
    // The value goes into the XML unescaped, so it must not contain characters such as "<" or "&".
    return "<dict><key>Type</key><string>Text</string><key>Text</key><string>" + value + "</string></dict>";
}
std::string image() {
    return "<dict><key>Type</key><string>Image</string><key>URL</key><string>file:///tmp/a.png</string></"
           "dict>";
}
// The key is left out when controls are wanted, so that case also exercises the default.
std::string video(bool hideControls) {
    return "<dict><key>Type</key><string>Video</string><key>URL</key><string>file:///nonexistent/"
           "welcome.mp4</"
           "string>" +
           std::string(hideControls ? "<key>HideControls</key><true/>" : "") + "</dict>";
}
std::string button() {
    return "<dict><key>Type</key><string>Button</string><key>Style</key><string>Simple</string></dict>";
}
// The extra keys are pasted in after the components array and must therefore be whole key and
// value pairs; the page order becomes the order of the components.
std::string carousel(const std::vector<std::string>& pages, const std::string& keys = {}) {
    std::string entries;
    for (const auto& page : pages) {
        entries += page;
    }
    return "<dict><key>Type</key><string>Carousel</string><key>Components</key><array>" + entries +
           "</array>" + keys + "</dict>";
}

// Runs the event loop until the condition holds or the time is up. It does not report which of the
// two ended the wait, so callers check the condition again afterwards.
void waitUntil(const std::function<bool()>& done, int milliseconds = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        // Timers and animations progress only while events are processed; sleeping here would
        // leave the carousel still. The 10 ms limit keeps the condition checked often.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Shared set-up for the view tests. Each test declares its scoped components before the view made
// from them, so the configuration the view was built with is destroyed after the view.
class CarouselTest : public testing::Test {
protected:
    void SetUp() override { test::widgetApplication(); }
    void TearDown() override {
        // The forced appearance is held outside the fixture and would carry over into later tests;
        // clearing it here also covers a test that stopped at a failed assertion.
        Appearance::desktop().force(std::nullopt);
        // Lets whatever the test's widgets left in the event queue run before the next test
        // begins.
        test::processPendingEvents();
    }

    // Pages are plain views recorded by the kind of their component; a second of delay lasts 150 ms.
    std::unique_ptr<ComponentViews::Carousel> makeCarousel(const test::ScopedComponents& components) {
        const config::ComponentItem& item = components.at(0);
        CarouselOptions options;
        // Called for a component before the carousel decides whether to keep the result, so the
        // record also shows kinds that end up without a page.
        options.makePage = [this](const config::ComponentItem& component) {
            built.push_back(component.type());
            auto view = std::make_unique<ComponentView>();
            // The pointer is noted before ownership passes to the carousel. A view that is not
            // kept as a page may be gone afterwards, so use these pointers for comparison only.
            made.push_back(view.get());
            return view;
        };
        // A configured delay of 3 seconds becomes 450 ms, which keeps the tests short.
        options.interval = [](double seconds) {
            // Longer than a page animation, so the row comes to rest between two advances.
            return std::chrono::milliseconds(static_cast<int>(seconds * 150));
        };
        auto view = std::make_unique<ComponentViews::Carousel>(*item.as<config::CarouselComponent>(),
                                                               ContentManager::shared(),
                                                               components.configuration(), options);
        view->load();
        return view;
    }

    // Filled together, one entry in each per component, so the same index in both lists refers to
    // the same component.
    std::vector<config::ComponentItem::TypeIdentifier> built;
    std::vector<ComponentView*> made;
};

TEST_F(CarouselTest, OnlyTextsImagesAndVideosBecomePages) {
    const test::ScopedComponents components(
        carousel({text("a"), button(), image()}, "<key>Height</key><real>200</real>"));
    ASSERT_TRUE(components.loaded());
    const auto view = makeCarousel(components);
    using Type = config::ComponentItem::TypeIdentifier;
    // The button is built like the others and dropped only later, which is why the list has three
    // kinds while the carousel has two pages.
    EXPECT_EQ(built, (std::vector<Type>{Type::text, Type::button, Type::image})) << "every kind is built";
    auto* carouselView = view->carouselView();
    ASSERT_EQ(carouselView->pageCount(), 2u);
    EXPECT_EQ(carouselView->page(0), made[0]);
    // Pages are numbered without gaps: the image is the third component, made[2], but page 1,
    // since made[1] was the button's view.
    EXPECT_EQ(carouselView->page(1), made[2]);
    EXPECT_EQ(carouselView->page(1)->objectName(), QStringLiteral("page-1"));
    EXPECT_EQ(carouselView->objectName(), QStringLiteral("carousel"));
    // The configured height of 200 is for the pages; 50 more are added for the indicator area.
    EXPECT_EQ(carouselView->height(), 250);
    ASSERT_NE(carouselView->pageIndicators(), nullptr);
    EXPECT_NE(carouselView->findChild<QWidget*>(QStringLiteral("indicator-1")), nullptr);
    EXPECT_TRUE(view->shouldFillSpace());
}

TEST_F(CarouselTest, OnePageHasNoIndicatorRowButKeepsItsRoom) {
    const test::ScopedComponents components(carousel({text("a")}));
    ASSERT_TRUE(components.loaded());
    const auto view = makeCarousel(components);
    EXPECT_EQ(view->carouselView()->pageIndicators(), nullptr);
    // No height is configured here. With the same 50 added for the indicator area, that leaves 300
    // for the page, although the row itself is absent.
    EXPECT_EQ(view->carouselView()->height(), 350);
    view->resize(400, 360);
    view->show();
    test::processPendingEvents();
    EXPECT_TRUE(view->carouselView()->selection().isAtEdge(Direction::backward));
    EXPECT_TRUE(view->carouselView()->selection().isAtEdge(Direction::forward));
    // With one page the only position is an edge, so the button's symbol is fully transparent from
    // the start.
    EXPECT_EQ(view->carouselView()->backwardButton()->symbolOpacity(), 0.0);
}

TEST_F(CarouselTest, OpensOnTheDefaultPageAndAdvancesEveryDelayWrappingToTheFirst) {
    const test::ScopedComponents components(carousel({image(), image(), image()},
                                                     "<key>DefaultIndex</key><integer>2</integer>"
                                                     "<key>ScrollDelay</key><real>3</real>"));
    ASSERT_TRUE(components.loaded());
    const auto view = makeCarousel(components);
    auto* carouselView = view->carouselView();
    // Loading alone neither selects a page nor starts the timer; both wait for the view to be
    // shown.
    EXPECT_EQ(carouselView->selection().selectedItem(), std::nullopt) << "until shown";
    EXPECT_FALSE(carouselView->isAdvancing());
    view->resize(400, 400);
    view->show();
    test::processPendingEvents();
    EXPECT_EQ(carouselView->selection().selectedItem(), 2u);
    EXPECT_TRUE(carouselView->isAdvancing());
    // Shown without animation: the third page lies in the middle, 32 points from the left.
    EXPECT_EQ(carouselView->page(2)->x(), CarouselView::sideInset);
    // With an inset of 32 on both sides, a carousel 400 wide leaves 336 for the page.
    EXPECT_EQ(carouselView->page(2)->width(), 400 - 2 * CarouselView::sideInset);

    QElapsedTimer clock;
    // The clock starts after the view was shown, so part of the 450 ms may already have passed.
    // The lower limit of 100 is loose for that reason and only rules out an immediate advance.
    clock.start();
    waitUntil([&] { return carouselView->selection().selectedItem() == 0u; });
    EXPECT_EQ(carouselView->selection().selectedItem(), 0u);
    EXPECT_GE(clock.elapsed(), 100) << "3 seconds of 150 ms";
    waitUntil([&] { return carouselView->selection().selectedItem() == 1u; });
    EXPECT_EQ(carouselView->selection().selectedItem(), 1u);
    // The selection changes at the start of the move and the page's position follows with the
    // animation, so the position needs a wait of its own.
    waitUntil([&] { return carouselView->page(1)->x() == CarouselView::sideInset; });
    EXPECT_EQ(carouselView->page(1)->x(), CarouselView::sideInset) << "the row comes to rest on the page";

    view->hide();
    // Checked without running events first: hiding has to stop the advance at once.
    EXPECT_FALSE(carouselView->isAdvancing());
}

TEST_F(CarouselTest, WithoutADelayTheCarouselNeverMovesByItself) {
    const test::ScopedComponents components(carousel({image(), image()}));
    ASSERT_TRUE(components.loaded());
    const auto view = makeCarousel(components);
    view->resize(400, 400);
    view->show();
    test::processPendingEvents();
    // With no delay in the configuration, showing the view still selects the first page but starts
    // no timer.
    EXPECT_FALSE(view->carouselView()->isAdvancing());
    EXPECT_EQ(view->carouselView()->selection().selectedItem(), 0u);
}

TEST_F(CarouselTest, TheButtonsMoveOnePageAndAreInvisibleAtTheirEdge) {
    const test::ScopedComponents components(carousel({text("a"), text("b"), text("c")}));
    ASSERT_TRUE(components.loaded());
    const auto view = makeCarousel(components);
    view->resize(400, 400);
    view->show();
    test::processPendingEvents();
    auto* carouselView = view->carouselView();
    auto* backward = carouselView->backwardButton();
    auto* forward = carouselView->forwardButton();
    EXPECT_EQ(backward->objectName(), QStringLiteral("backward"));
    EXPECT_EQ(forward->objectName(), QStringLiteral("forward"));
    EXPECT_EQ(backward->height(), 80);
    // At its edge the button is transparent, not hidden, so it can still be clicked; the click
    // below checks that this moves nothing.
    EXPECT_EQ(backward->symbolOpacity(), 0.0);
    EXPECT_EQ(forward->symbolOpacity(), 0.5);

    click(backward, QPoint(5, 40));
    EXPECT_EQ(carouselView->selection().selectedItem(), 0u) << "nothing at the edge";
    // The second click does not wait for the first page movement to finish; both must count,
    // giving page 2.
    click(forward, QPoint(5, 40));
    click(forward, QPoint(5, 40));
    EXPECT_EQ(carouselView->selection().selectedItem(), 2u);
    EXPECT_EQ(forward->symbolOpacity(), 0.0);
    EXPECT_EQ(backward->symbolOpacity(), 0.5);
    click(forward, QPoint(5, 40));
    EXPECT_EQ(carouselView->selection().selectedItem(), 2u) << "no wrap-around";
}

TEST_F(CarouselTest, TheIndicatorsShowTheSelectionAndSelectTheirPage) {
    const test::ScopedComponents components(carousel({text("a"), text("b"), text("c")}));
    ASSERT_TRUE(components.loaded());
    const auto view = makeCarousel(components);
    view->resize(400, 400);
    view->show();
    test::processPendingEvents();
    auto* indicators = view->carouselView()->pageIndicators();
    ASSERT_NE(indicators, nullptr);
    EXPECT_EQ(indicators->height(), 40);
    const auto first = indicators->indicatorRect(0);
    const auto second = indicators->indicatorRect(1);
    const auto third = indicators->indicatorRect(2);
    EXPECT_EQ(first.size(), QSize(30, 40));
    // QRect::right() is the last column inside, hence the extra 1: with the first indicator at 0
    // to 29 and the second starting at 40, 40 - 29 - 1 gives 10.
    EXPECT_EQ(second.left() - first.right() - 1, 10) << "10 points apart";
    // The space before the first indicator must equal the space after the third. Three of 30 with
    // two gaps of 10 take 110; in a row 400 wide they run from 145 to 255, and 145 + 255 is 400.
    EXPECT_EQ(first.left() + (third.right() + 1), indicators->width()) << "centred";
    EXPECT_EQ(indicators->findChild<QWidget*>(QStringLiteral("indicator-2"))->geometry(), third);
    EXPECT_EQ(indicators->indicatorOpacity(0), 1.0);
    EXPECT_EQ(indicators->indicatorOpacity(1), 0.2);

    // Goes straight from page 0 to page 2, so an indicator selects its own page instead of
    // stepping.
    click(indicators, third.center());
    EXPECT_EQ(view->carouselView()->selection().selectedItem(), 2u);
    EXPECT_EQ(indicators->indicatorOpacity(2), 1.0);
    EXPECT_EQ(view->carouselView()->forwardButton()->symbolOpacity(), 0.0) << "the edges follow";

    // The bar colour is a static function of the current appearance, so it can be checked without
    // repainting; TearDown removes the forced value.
    Appearance::desktop().force(true);
    EXPECT_EQ(CarouselPageIndicators::barColor(), QColor(Qt::white));
    Appearance::desktop().force(false);
    EXPECT_EQ(CarouselPageIndicators::barColor(), QColor(Qt::black));
}

TEST_F(CarouselTest, HoverShowsTheControlsAndTheAlwaysFlagsKeepThem) {
    struct Row {
        // Extra keys for the carousel; they are also printed with a failed check to tell the rows
        // apart.
        const char* keys;
        // Expected once the pointer has left again. Before the first hover both kinds of control
        // are off in each row.
        bool buttonsAfterLeaving;
        bool indicatorsAfterLeaving;
    };
    for (const auto& row :
         {Row{"", false, false}, Row{"<key>AlwaysShowNavigationButtons</key><true/>", true, false},
          Row{"<key>AlwaysShowPageIndicators</key><true/>", false, true}}) {
        const test::ScopedComponents components(carousel({text("a"), text("b")}, row.keys));
        ASSERT_TRUE(components.loaded());
        const auto view = makeCarousel(components);
        auto* carouselView = view->carouselView();
        // Even with an "always show" flag set, the controls stay away until the first hover; the
        // flag only keeps them from disappearing afterwards.
        EXPECT_FALSE(carouselView->showNavigationButtons()) << row.keys;
        EXPECT_FALSE(carouselView->showPageIndicators()) << row.keys;
        carouselView->setHovered(true);
        EXPECT_TRUE(carouselView->showNavigationButtons()) << row.keys;
        EXPECT_TRUE(carouselView->pageIndicators()->isShown()) << row.keys;
        // This view is never shown, so isVisible() would be false whatever the carousel does.
        // isHidden() reports the button's own state.
        EXPECT_FALSE(carouselView->backwardButton()->isHidden()) << row.keys;
        carouselView->setHovered(false);
        EXPECT_EQ(carouselView->showNavigationButtons(), row.buttonsAfterLeaving) << row.keys;
        EXPECT_EQ(carouselView->forwardButton()->isHidden(), !row.buttonsAfterLeaving) << row.keys;
        EXPECT_EQ(carouselView->pageIndicators()->isShown(), row.indicatorsAfterLeaving) << row.keys;
    }
}

TEST_F(CarouselTest, TheFactoryMakesTheCarousel) {
    const test::ScopedComponents components(carousel({text("a")}));
    ASSERT_TRUE(components.loaded());
    // Built with empty services: making a carousel must not depend on them being set.
    const auto view = makeComponentView(components.at(0), components.configuration(), {});
    auto* carouselView = dynamic_cast<ComponentViews::Carousel*>(view.get());
    ASSERT_NE(carouselView, nullptr);
    EXPECT_NE(carouselView->carouselView(), nullptr);
}

// A video page is drawn like any page: within its rounded rectangle and under the carousel's
// buttons. Pictured as the screen shows the window, so that a native video window, which would
// cover both, shows too (run on a real display as well as offscreen).
TEST_F(CarouselTest, AVideoPageStaysInsideItsRoundedPageAndUnderTheButtons) {
    const test::ScopedComponents components(
        carousel({text("a"), video(false), video(false)},
                 "<key>AlwaysShowNavigationButtons</key><true/><key>Height</key><real>200</real>"
                 "<key>CornerRadius</key><real>30</real>"));
    ASSERT_TRUE(components.loaded());
    // Declared before the carousel on purpose. Both live on the stack, and the carousel, destroyed
    // first, removes itself from its parent; in the reverse order the window would try to delete
    // it.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    // White gives every uncovered spot a known colour, in contrast to the black of a video page.
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    ComponentViews::Carousel view(*components.at(0).as<config::CarouselComponent>(), ContentManager::shared(),
                                  components.configuration(),
                                  CarouselOptions::defaults(components.configuration(), {}));
    view.setParent(&window);
    view.load();
    // The window is 100 wider than the carousel, which leaves a strip on the right where a page
    // reaching too far would show.
    window.resize(500, 400);
    view.setGeometry(0, 0, 400, 400);
    window.show();
    auto* carouselView = view.carouselView();
    // The flag keeps the buttons only after a first hover, so the hover is set by hand.
    carouselView->setHovered(true);
    carouselView->select(1, CarouselAnimation::none);
    // The condition is never true, so this runs the event loop for the full 300 ms, giving the
    // window time to be painted before it is captured.
    waitUntil([] { return false; }, 300);

    // A native child window is drawn by the window system above its siblings, where neither the
    // rounded clip nor the buttons could affect it.
    for (QWidget* child : view.findChildren<QWidget*>()) {
        EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow)) << child->metaObject()->className();
    }
    const QImage screen =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull());
    // Translates a point of a widget into window coordinates and uses them as image coordinates,
    // which match when one point is one pixel.
    const auto at = [&](const QWidget& widget, QPoint point) {
        return screen.pixel(widget.mapTo(&window, point));
    };
    const QWidget& page = *carouselView->page(1);
    EXPECT_EQ(at(page, page.rect().center()), qRgb(0, 0, 0)) << "the picture fills its page";
    // With a radius of 30 the corner's arc is centred at (30, 30). The point (1, 1) is about 41
    // away from that centre, so it lies outside the page.
    EXPECT_NE(at(page, QPoint(1, 1)), qRgb(0, 0, 0)) << "outside the rounded corner";
    // The next page shows in the side inset, under the forward button's background.
    const QWidget& forward = *carouselView->forwardButton();
    EXPECT_NE(at(forward, forward.rect().center()), qRgb(0, 0, 0)) << "the forward button is covered";
    const QWidget& previous = *carouselView->page(0);
    EXPECT_FALSE(previous.geometry().intersects(page.geometry()));
    // The carousel is 400 by 400 at the window's origin, so the point is (420, 133): 20 past its
    // right edge and still inside the 500 wide window.
    const QPoint beyond = view.mapTo(&window, QPoint(view.width() + 20, view.height() / 3));
    EXPECT_EQ(screen.pixel(beyond), qRgb(255, 255, 255)) << "the next page shows beyond the carousel's edge";
}

TEST_F(CarouselTest, AVideoPageLeavesItsClicksToTheCarouselAndItsCentrePlaysAndPausesIt) {
    const test::ScopedComponents components(carousel({video(false), video(true), text("a")}));
    ASSERT_TRUE(components.loaded());
    // Uses the default options again, because playback and mouse handling belong to real video
    // pages.
    ComponentViews::Carousel view(*components.at(0).as<config::CarouselComponent>(), ContentManager::shared(),
                                  components.configuration(),
                                  CarouselOptions::defaults(components.configuration(), {}));
    view.load();
    view.resize(400, 400);
    view.show();
    test::processPendingEvents();
    auto* carouselView = view.carouselView();
    ASSERT_EQ(carouselView->pageCount(), 3u) << "videos are pages";

    for (const std::size_t index : {0u, 1u}) {
        auto* page = dynamic_cast<ComponentViews::Video*>(carouselView->page(index));
        ASSERT_NE(page, nullptr) << index;
        EXPECT_TRUE(page->isInCarousel()) << index;
        // The page itself ignores the mouse whether or not its controls are hidden, so the
        // carousel receives hover and clicks.
        EXPECT_TRUE(page->testAttribute(Qt::WA_TransparentForMouseEvents)) << index;
    }
    EXPECT_EQ(carouselView->playbackTarget(1), nullptr) << "hidden controls: no square";
    EXPECT_EQ(carouselView->playbackTarget(2), nullptr) << "a text page has none";

    auto* target = carouselView->playbackTarget(0);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->objectName(), QStringLiteral("playback-0"));
    EXPECT_EQ(target->size(), QSize(60, 60));
    const QRect page = carouselView->page(0)->geometry();
    EXPECT_EQ(target->geometry().center(), page.center());
    // A click in the centre reaches the square; elsewhere on the page it passes the video by.
    EXPECT_EQ(carouselView->pageRow()->childAt(page.center()), target);
    EXPECT_EQ(carouselView->pageRow()->childAt(page.center() + QPoint(40, 0)), nullptr);

    auto* video = dynamic_cast<ComponentViews::Video*>(carouselView->page(0));
    EXPECT_FALSE(video->isPaused());
    click(target, QPoint(30, 30));
    EXPECT_TRUE(video->isPaused());
    // Only "not playing" is required: a player without a playable file may be stopped instead of
    // paused.
    EXPECT_NE(video->player()->playbackState(), QMediaPlayer::PlayingState);
    click(target, QPoint(30, 30));
    EXPECT_FALSE(video->isPaused());

    view.pauseMedia();
    // The video was resumed just before, so a pause passed on by the carousel would show here.
    EXPECT_FALSE(video->isPaused()) << "the carousel pauses none of its videos";

    // The square follows its page along the row.
    click(carouselView->forwardButton(), QPoint(5, 40));
    // Page 1 at the inset means the row has come to rest. Page 0 has then moved off to the left,
    // and its square must have moved with it.
    waitUntil([&] { return carouselView->page(1)->x() == CarouselView::sideInset; });
    EXPECT_EQ(target->geometry().center(), carouselView->page(0)->geometry().center());
}

} // namespace
} // namespace vestril::app

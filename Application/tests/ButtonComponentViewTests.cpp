/*
 * Builds button views from configuration items made in code, clicks them, and compares what the
 * click reached with what was expected. The callbacks given to a button write into a record owned
 * by the test, so the order of effects can be read back after the click. Separate tests check
 * where the button is laid out, how its title follows a variable, the arithmetic that positions a
 * popover, and which view class the factory picks for each component type. Views need the
 * application object first, and their geometry is read only after pending events have run.
 */
#include "Application/Components/Button/ButtonComponentView.h"
#include "Application/Components/Button/ButtonPopoverPlacement.h"
#include "Application/Components/ComponentViewFactory.h"
#include "Application/Components/Media/PDFComponentView.h"
#include "Application/Components/Media/VideoComponentView.h"
#include "Application/Components/Media/WebComponentView.h"
#include "Application/Popover/PopoverViewController.h"
#include "Application/UI/StyleConfigurableButton.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/Window/Popover.h"
#include "Application/tests/ComponentTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"

#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using ComponentViews::Button;

// What the clicks reached, in order.
struct Recorded {
    // Both callbacks append to this one list, which is what makes the relative order of action set
    // and trigger visible.
    std::vector<std::string> events;
    // One entry per "set" event in makeButton's record, in the same order; trigger events add
    // nothing here.
    std::vector<std::string> identifiers;
};

// No configuration loaded: the item's values are read as written.
const CurrentConfiguration& unloaded() {
    // Static, so the reference handed out stays valid after the call returns.
    static const CurrentConfiguration configuration;
    return configuration;
}

// The callbacks hold a reference to the record, so it must outlive the returned view. Tests
// therefore declare the store and the record before the view, which makes them be destroyed after
// it.
std::unique_ptr<Button> makeButton(config::ButtonComponent item, ContentManager& store, Recorded& recorded,
                                   const CurrentConfiguration& configuration = unloaded()) {
    // Qt requires an application object before the first widget is constructed.
    test::widgetApplication();
    Button::Runtime runtime;
    runtime.dispatchActionSet = [&recorded](const config::ActionSetItem&, const std::string& identifier) {
        recorded.events.push_back("set");
        recorded.identifiers.push_back(identifier);
    };
    // The trigger callback needs the view, but the runtime has to be complete before the view is
    // constructed. This shared cell starts out null and receives the pointer afterwards; the
    // callback holds its own share, so the cell outlives this function.
    auto shown = std::make_shared<Button*>(nullptr);
    runtime.fireCustomTrigger = [&recorded, shown](const std::string& trigger) {
        // The popover is looked up at the moment the trigger fires, so the suffix appears only if
        // the popover was opened earlier in the same click. The cell must be filled by then, since
        // it is dereferenced without a check.
        recorded.events.push_back("trigger " + trigger + ((*shown)->popover() ? " after popover" : ""));
    };
    auto view = std::make_unique<Button>(std::move(item), store, configuration, runtime);
    *shown = view.get();
    // Loading comes after the cell is filled, so no callback can meet the null pointer.
    view->load();
    return view;
}

// Leaves action set, popover, trigger and margins unset; tests add the ones they need, and the
// test of an unconfigured click relies on their absence.
config::ButtonComponent buttonItem(config::ButtonStyle style, config::FontTextAlignment alignment) {
    config::ButtonComponent item;
    item.style->setValue(style);
    item.alignment->setValue(alignment);
    item.text->setValue(std::string("Continue"));
    return item;
}

// The button's frame in the content view's coordinates.
QRect placed(Button& view, int width) {
    // Height comes from the view's own size hint, so no spare vertical room shifts the button;
    // only the width is the caller's choice.
    view.resize(width, view.sizeHint().height());
    view.show();
    // Geometry is settled by the layout once events run; reading it earlier could give a stale
    // rectangle.
    test::processPendingEvents();
    return view.buttonView()->geometry();
}

TEST(ButtonComponentView, RunsTheSetOpensThePopoverAndFiresTheTriggerInThatOrder) {
    ContentManager store;
    Recorded recorded;
    auto item = buttonItem(config::ButtonStyle::simple, config::FontTextAlignment::left);
    item.onClick->setValue(config::ActionSetItem());
    config::ButtonPopover popover;
    // The asterisks are markup: the popover's plain text is expected to read "Some help" without
    // them.
    popover.text->setValue(std::string("Some *help*"));
    item.popover->setValue(popover);
    item.trigger->setValue(std::string("help-opened"));
    auto view = makeButton(item, store, recorded);
    view->show();

    view->buttonView()->click();
    ASSERT_NE(view->popover(), nullptr);
    EXPECT_EQ(view->popover()->objectName(), QStringLiteral("popover"));
    EXPECT_TRUE(view->popover()->isVisible());
    const auto* content = view->popover()->findChild<PopoverViewController*>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->textView()->toPlainText().trimmed(), QStringLiteral("Some help"));
    view->popover()->close();
    // The view has to forget a closed popover once events have run, so that the second click opens
    // a new one instead of finding the old.
    test::processPendingEvents();
    EXPECT_EQ(view->popover(), nullptr);

    view->buttonView()->click();
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"set", "trigger help-opened after popover", "set",
                                                         "trigger help-opened after popover"}));
    ASSERT_EQ(recorded.identifiers.size(), 2u);
    // Every run of the action set gets its own identifier; a fixed one would pass the comparison
    // of events but fail here.
    EXPECT_NE(recorded.identifiers[0], recorded.identifiers[1]);
}

TEST(ButtonComponentView, WithNothingConfiguredAClickDoesNothing) {
    ContentManager store;
    Recorded recorded;
    auto view =
        makeButton(buttonItem(config::ButtonStyle::simple, config::FontTextAlignment::left), store, recorded);
    view->buttonView()->click();
    EXPECT_TRUE(recorded.events.empty());
    EXPECT_EQ(view->popover(), nullptr);
}

TEST(ButtonComponentView, PlacesTheButtonByItsAlignment) {
    struct Row {
        const char* what;
        config::ButtonStyle style;
        config::FontTextAlignment alignment;
        // Without a value the item gets no margins at all, which is a different case from a margin
        // of zero.
        std::optional<double> leftMargin;
        // Expected distance of the button's left edge, or of its right edge, from the content's.
        std::optional<int> fromLeft;
        // An empty expectation skips its check, so a centred row leaves both distances empty.
        std::optional<int> fromRight;
        bool centred;
    };
    // The margin adds to a base distance of 10: no margins gives 10, a left margin of 20 gives 30.
    const std::vector<Row> rows{
        {"left, no margins",
         config::ButtonStyle::simple,
         config::FontTextAlignment::left,
         std::nullopt,
         10,
         {},
         false},
        {"left, margin 20",
         config::ButtonStyle::simple,
         config::FontTextAlignment::left,
         20.0,
         30,
         {},
         false},
        {"right info",
         config::ButtonStyle::info,
         config::FontTextAlignment::right,
         std::nullopt,
         {},
         10,
         false},
        {"justified",
         config::ButtonStyle::simple,
         config::FontTextAlignment::justified,
         std::nullopt,
         {},
         {},
         true},
        {"center",
         config::ButtonStyle::simple,
         config::FontTextAlignment::center,
         std::nullopt,
         {},
         {},
         true},
    };
    for (const auto& row : rows) {
        ContentManager store;
        Recorded recorded;
        auto item = buttonItem(row.style, row.alignment);
        if (row.leftMargin) {
            config::MarginsItem margins;
            margins.left->setValue(row.leftMargin);
            item.margins->setValue(margins);
        }
        auto view = makeButton(item, store, recorded);
        const QRect frame = placed(*view, 400);
        const int contentWidth = view->contentView()->width();
        if (row.fromLeft) {
            EXPECT_EQ(frame.left(), *row.fromLeft) << row.what;
        }
        if (row.fromRight) {
            // QRect::right() is the last column inside the rectangle, hence the added 1. In a
            // content 400 wide, a button 20 wide at x 370 has right() 389, and 400 - 390 leaves
            // 10.
            EXPECT_EQ(contentWidth - (frame.right() + 1), *row.fromRight) << row.what;
        }
        if (row.centred) {
            // Integer halving can be off by one: a button 20 wide at x 190 has its centre at 199,
            // while half of 400 is 200.
            EXPECT_NEAR(frame.center().x(), contentWidth / 2, 1) << row.what;
        }
        if (row.style == config::ButtonStyle::info) {
            // The info style keeps a fixed size although the item carries the text "Continue".
            EXPECT_EQ(frame.size(), QSize(20, 20)) << row.what;
        }
        EXPECT_EQ(frame.top(), 1) << row.what;
    }
}

TEST(ButtonComponentView, TheTitleFollowsItsVariable) {
    // This is the shared store, so the variable set here stays in it after the test ends.
    ContentManager& store = ContentManager::shared();
    CurrentConfiguration configuration;
    // The plugin reads the same store that the view receives; with two different stores the change
    // below would not reach the title.
    configuration.setFillers({std::make_shared<PlaceholderPlugin>(store)});
    store.setVariable("MEDIA_BUTTON_TITLE", "Start");
    Recorded recorded;
    auto item = buttonItem(config::ButtonStyle::simple, config::FontTextAlignment::left);
    item.text->setValue(std::string("Go to ${MEDIA_BUTTON_TITLE}"));
    auto view = makeButton(item, store, recorded, configuration);
    EXPECT_EQ(view->buttonView()->text(), QStringLiteral("Go to Start"));
    store.setVariable("MEDIA_BUTTON_TITLE", "Finish");
    // The new title is expected only after pending events have run, not straight after the
    // variable is set.
    test::processPendingEvents();
    EXPECT_EQ(view->buttonView()->text(), QStringLiteral("Go to Finish"));
}

TEST(ButtonPopoverPlacement, OpensOnTheEdgeTheConfigurationNames) {
    // Compared as integers, so a change in the numeric values of the edges fails here too.
    EXPECT_EQ(static_cast<int>(preferredEdge(config::EdgeItem::top)), 1);
    EXPECT_EQ(static_cast<int>(preferredEdge(config::EdgeItem::right)), 2);
    EXPECT_EQ(static_cast<int>(preferredEdge(config::EdgeItem::bottom)), 3);
    EXPECT_EQ(static_cast<int>(preferredEdge(config::EdgeItem::left)), 0);
    // On the axis along the edge the popover is centred on the anchor: 100 + (40 - 60) / 2 = 90
    // across, and 100 + (20 - 30) / 2 = 95 down.
    const QRect anchor(100, 100, 40, 20);
    const QSize size(60, 30);
    // "Top" is the lower edge on screen.
    EXPECT_EQ(popoverOrigin(anchor, size, PopoverRectEdge::minY), QPoint(90, 120));
    // Above the anchor the popover's own height is subtracted, 100 - 30 = 70; below it the
    // anchor's height was added, 100 + 20 = 120.
    EXPECT_EQ(popoverOrigin(anchor, size, PopoverRectEdge::maxY), QPoint(90, 70));
    // To the right the origin is the anchor's far side, 100 + 40 = 140; to the left it is 100 - 60
    // = 40.
    EXPECT_EQ(popoverOrigin(anchor, size, PopoverRectEdge::maxX), QPoint(140, 95));
    EXPECT_EQ(popoverOrigin(anchor, size, PopoverRectEdge::minX), QPoint(40, 95));
}

TEST(ComponentViewFactory, MakesTheViewsOfButtonsWebPagesDocumentsAndVideos) {
    test::widgetApplication();
    // The order of these entries fixes the indexes used with at() below: button 0, web page 1,
    // document 2, video 3.
    const test::ScopedComponents components(
        "<dict><key>Type</key><string>Button</string><key>Style</key><string>Simple</string>"
        "<key>OnClick</key><dict><key>Type</key><string>Chained</string><key>Actions</key><array/></dict>"
        "<key>Trigger</key><string>help-opened</string></dict>"
        "<dict><key>Type</key><string>Web</string><key>URL</key><string>http://127.0.0.1:9/</string></dict>"
        "<dict><key>Type</key><string>PDF</string><key>URL</key><string>/nonexistent/guide.pdf</string></"
        "dict>"
        "<dict><key>Type</key><string>Video</string><key>URL</key><string>/nonexistent/intro.mp4</string></"
        "dict>");
    ASSERT_TRUE(components.loaded());
    const test::LogRecorder log;
    // The button's clicks go where the services given to the factory send them.
    Recorded recorded;
    ComponentServices services;
    services.button.dispatchActionSet = [&recorded](const config::ActionSetItem&, const std::string&) {
        recorded.events.push_back("set");
    };
    services.button.fireCustomTrigger = [&recorded](const std::string& trigger) {
        recorded.events.push_back("trigger " + trigger);
    };
    const auto button = makeComponentView(components.at(0), components.configuration(), services);
    // Must stop the test on failure, because the reference cast in the next statement would throw
    // for another type.
    ASSERT_TRUE(dynamic_cast<ComponentViews::Button*>(button.get()));
    dynamic_cast<ComponentViews::Button&>(*button).buttonView()->click();
    // An action set whose list of actions is empty is still dispatched.
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"set", "trigger help-opened"}));
    const auto web = makeComponentView(components.at(1), components.configuration(), {});
    EXPECT_TRUE(dynamic_cast<ComponentViews::Web*>(web.get()));
    const auto pdf = makeComponentView(components.at(2), components.configuration(), {});
    EXPECT_TRUE(dynamic_cast<ComponentViews::PDF*>(pdf.get()));
    const auto video = makeComponentView(components.at(3), components.configuration(), {});
    ASSERT_TRUE(dynamic_cast<ComponentViews::Video*>(video.get()));
    EXPECT_TRUE(dynamic_cast<ComponentViews::Video&>(*video).isLoaded());
}

} // namespace
} // namespace vestril::app

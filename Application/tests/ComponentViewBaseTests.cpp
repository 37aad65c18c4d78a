/*
 * Checks where a component's border line and content lie, and how its view is set up, refreshed,
 * sized and coloured. The placement rows work on a ComponentFrame alone, without widgets. The view
 * tests decode components from XML, make views of them, directly or through the factory, and
 * compare geometry and painted pixels. Variable changes reach a view through the event loop, so
 * the tests run the pending events between a change and what they expect of it.
 */
#include "Application/Components/ComponentFrame.h"
#include "Application/Components/ComponentViewBase.h"
#include "Application/Components/ComponentViewFactory.h"
#include "Application/Components/SpacerComponentView.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/ComponentTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using ComponentViews::BorderLine;
using ComponentViews::ComponentFrame;
using config::BorderEdge;

// ---- Where the line and the content lie ----

struct FrameRow {
    const char* name;
    ComponentFrame frame;
    // An empty rectangle stands for a frame without a line.
    QRect border;
    QRect content;
};

class ComponentFramePlacement : public testing::TestWithParam<FrameRow> {};

TEST_P(ComponentFramePlacement, PlacesTheLineAndTheContent) {
    const auto& row = GetParam();
    const auto placement = row.frame.place(QRect(0, 0, 200, 100));
    EXPECT_EQ(placement.content, row.content);
    EXPECT_EQ(placement.border, row.border);
    // The way back: the content's height plus margins and line must add up to the 100 points that
    // were given to place().
    EXPECT_EQ(row.frame.heightFor(row.content.height()), 100) << "the height the placement came from";
}

// Margins are listed top, right, bottom, left. The line is centred on the full width and ignores
// the side margins: 0.9 of 200 is 180, starting at 10, and 0.5 is 100, starting at 50. Below a top
// line the content begins at twice the margin plus thickness, so 2 * (10 + 3) = 26. Above a bottom
// line the content loses twice the thickness and the margin once: 100 - 2 * 2 - 12 = 84.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComponentFramePlacement,
    testing::Values(FrameRow{"noMarginsNoBorder", {}, QRect(), QRect(0, 0, 200, 100)},
                    FrameRow{
                        "onlyLeftMargin", {{0, 0, 0, 20}, std::nullopt}, QRect(), QRect(20, 0, 180, 100)},
                    FrameRow{"allMargins", {{5, 6, 7, 8}, std::nullopt}, QRect(), QRect(8, 5, 186, 88)},
                    FrameRow{"topLineOfOnePoint",
                             {{}, BorderLine{BorderEdge::top, 1, 0.9}},
                             QRect(10, 0, 180, 1),
                             QRect(0, 2, 200, 98)},
                    // The line 10 below the top, the content 3 + 10 below the line.
                    FrameRow{"topLineWithTopMargin",
                             {{10, 0, 0, 0}, BorderLine{BorderEdge::top, 3, 0.9}},
                             QRect(10, 10, 180, 3),
                             QRect(0, 26, 200, 74)},
                    // The line touches the bottom whatever the bottom margin.
                    FrameRow{"bottomLineWithBottomMargin",
                             {{0, 0, 12, 0}, BorderLine{BorderEdge::bottom, 2, 0.9}},
                             QRect(10, 98, 180, 2),
                             QRect(0, 0, 200, 84)},
                    FrameRow{"halfWidthLine",
                             {{0, 4, 0, 4}, BorderLine{BorderEdge::top, 1, 0.5}},
                             QRect(50, 0, 100, 1),
                             QRect(4, 2, 192, 98)}),
    [](const testing::TestParamInfo<FrameRow>& row) { return std::string(row.param.name); });

// ---- The views ----

class ComponentViewTest : public testing::Test {
protected:
    // Qt needs a QApplication before the first widget is constructed, so this comes before any
    // view.
    void SetUp() override { test::widgetApplication(); }
    void TearDown() override {
        Appearance::desktop().force(std::nullopt);
        // Runs what is still queued now, so that it does not arrive during the next test.
        test::processPendingEvents();
    }
};

// The keys are inserted as they are, so they must be complete key and value pairs of XML.
std::string spacer(const std::string& extraKeys) {
    return "<dict><key>Type</key><string>Spacer</string>" + extraKeys + "</dict>";
}

// A view that records its set-up steps and refreshes.
class RecordingView : public ComponentViews::Base<config::TextComponent> {
public:
    // The steps are held by reference, so the caller's vector has to outlive the view.
    RecordingView(config::TextComponent item, const CurrentConfiguration& configuration,
                  std::vector<std::string>& steps)
        : Base(std::move(item), ContentManager::shared(), configuration), m_steps(steps) {}

protected:
    // The base's step runs first and is recorded once it is done. An override cannot be reached
    // from the base's constructor, so nothing is recorded before load().
    void setupView() override {
        Base::setupView();
        m_steps.push_back("setupView");
    }
    void setupLayout() override {
        Base::setupLayout();
        m_steps.push_back("setupLayout");
    }
    // Records the variable that caused the refresh, or "(none)" for the first fill during load().
    // The base is not called, so the text itself is not updated in this view.
    void updateContent(const std::optional<std::string>& name) override {
        m_steps.push_back("updateContent " + name.value_or("(none)"));
    }

private:
    std::vector<std::string>& m_steps;
};

TEST_F(ComponentViewTest, SetUpOnceInOrderThenRefreshedByItsOwnVariablesOnly) {
    const test::ScopedComponents components(
        "<dict><key>Type</key><string>Text</string><key>Text</key><string>Hello ${CVB_NAME}</string>"
        "<key>Condition</key><string>CVB_SHOWN == \"yes\"</string></dict>",
        test::declaredVariables({"CVB_NAME", "CVB_SHOWN"}));
    ASSERT_TRUE(components.loaded());
    std::vector<std::string> steps;
    RecordingView view(*components.at(0).as<config::TextComponent>(), components.configuration(), steps);
    view.load();
    view.load();
    // The second load() added nothing: three steps in all, the content coming after the layout.
    EXPECT_EQ(steps, (std::vector<std::string>{"setupView", "setupLayout", "updateContent (none)"}));
    // The names are gathered from the text and from the condition, so a change of either must
    // refresh the view.
    EXPECT_EQ(view.involvedItemVariables(), (std::set<std::string>{"CVB_NAME", "CVB_SHOWN"}));

    steps.clear();
    ContentManager::shared().setVariable("CVB_NAME", "Ada", VariableLogging::silent);
    EXPECT_TRUE(steps.empty()) << "the refresh waits for the main queue";
    test::processPendingEvents();
    // The view does not use this variable, so it must leave no step between the other two.
    ContentManager::shared().setVariable("CVB_OTHER", "x", VariableLogging::silent);
    ContentManager::shared().setVariable("CVB_SHOWN", "yes", VariableLogging::silent);
    test::processPendingEvents();
    EXPECT_EQ(steps, (std::vector<std::string>{"updateContent CVB_NAME", "updateContent CVB_SHOWN"}));
}

TEST_F(ComponentViewTest, AViewReleasedWhileARefreshIsQueuedIsLeftAlone) {
    const test::ScopedComponents components(
        "<dict><key>Type</key><string>Text</string><key>Text</key><string>${CVB_GONE}</string></dict>",
        test::declaredVariables({"CVB_GONE"}));
    ASSERT_TRUE(components.loaded());
    std::vector<std::string> steps;
    auto view = std::make_unique<RecordingView>(*components.at(0).as<config::TextComponent>(),
                                                components.configuration(), steps);
    view->load();
    // Drops the set-up steps, so that anything found at the end can only come from the queued
    // refresh.
    steps.clear();
    ContentManager::shared().setVariable("CVB_GONE", "1", VariableLogging::silent);
    // Destroyed between the change and the event loop. The vector lives on, so a refresh that
    // still reached the view would show up in it.
    view.reset();
    test::processPendingEvents();
    EXPECT_TRUE(steps.empty());
}

TEST_F(ComponentViewTest, ASpacerOfAHeightIsTwoPointsTallerThanIt) {
    const test::ScopedComponents components(
        spacer("<key>Height</key><real>40</real>") + spacer("") +
        spacer("<key>Height</key><real>40</real><key>Margins</key><dict><key>Top</key><real>5</real>"
               "<key>Bottom</key><real>7</real></dict>"));
    ASSERT_TRUE(components.loaded());
    const auto fixed = makeComponentView(components.at(0), components.configuration(), {});
    const auto filling = makeComponentView(components.at(1), components.configuration(), {});
    const auto withMargins = makeComponentView(components.at(2), components.configuration(), {});
    ASSERT_TRUE(fixed && filling && withMargins);
    EXPECT_FALSE(fixed->shouldFillSpace());
    EXPECT_TRUE(filling->shouldFillSpace());
    // 40 plus 1 point above and 1 below makes 42; the margins of 5 and 7 bring the next one to 54.
    EXPECT_EQ(fixed->heightForWidth(300), 42);
    EXPECT_EQ(withMargins->heightForWidth(300), 54);
    EXPECT_EQ(filling->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(fixed->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // Given its own height and shown, with the events run, so that the layout has placed the
    // children before their geometry is read.
    fixed->resize(300, 42);
    fixed->show();
    test::processPendingEvents();
    const auto* view = dynamic_cast<ComponentViews::Spacer*>(fixed.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->contentView()->geometry(), QRect(0, 0, 300, 42));
    EXPECT_EQ(view->spacerView()->geometry(), QRect(0, 1, 300, 40)) << "the guide is 1 point inside";
    EXPECT_EQ(view->spacerView()->objectName(), QStringLiteral("spacer"));
    EXPECT_EQ(view->contentView()->objectName(), QStringLiteral("content"));
    EXPECT_EQ(view->borderView(), nullptr);

    // In a column, a filling spacer pushes what follows to the bottom.
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Released from the unique_ptr because adding a widget to the layout makes the column its
    // parent, and the column deletes its children.
    auto* above = makeComponentView(components.at(0), components.configuration(), {}).release();
    auto* middle = makeComponentView(components.at(1), components.configuration(), {}).release();
    auto* below = makeComponentView(components.at(0), components.configuration(), {}).release();
    layout->addWidget(above);
    // The stretch and the expanding policy give the middle spacer what the fixed ones leave: 400 -
    // 2 * 42 = 316, so the last one starts at 42 + 316 = 358.
    layout->addWidget(middle, 1);
    layout->addWidget(below);
    column.resize(200, 400);
    column.show();
    test::processPendingEvents();
    EXPECT_EQ(above->geometry(), QRect(0, 0, 200, 42));
    EXPECT_EQ(middle->geometry(), QRect(0, 42, 200, 316));
    EXPECT_EQ(below->geometry(), QRect(0, 358, 200, 42));
}

TEST_F(ComponentViewTest, TheBorderLineIsPlacedAndColouredForTheAppearance) {
    const test::ScopedComponents components(
        spacer("<key>Height</key><real>20</real><key>Border</key><dict><key>Edge</key><string>Top</string>"
               "<key>Height</key><real>3</real><key>WidthPercent</key><real>0.5</real></dict>"
               "<key>Margins</key><dict><key>Top</key><real>10</real></dict>") +
        spacer("<key>Height</key><real>20</real><key>Border</key><dict><key>Edge</key><string>Bottom</string>"
               "<key>Color</key><dict><key>LightMode</key><string>#0000FF</string><key>DarkMode</key>"
               "<string>#FF0000</string></dict></dict>"));
    ASSERT_TRUE(components.loaded());
    for (const bool dark : {false, true}) {
        // Forced before the views are made, so this loop covers the colour a line starts with; the
        // change on a visible line comes after it.
        Appearance::desktop().force(dark);
        const auto top = makeComponentView(components.at(0), components.configuration(), {});
        const auto bottom = makeComponentView(components.at(1), components.configuration(), {});
        auto* topView = dynamic_cast<ComponentViews::FramedView*>(top.get());
        auto* bottomView = dynamic_cast<ComponentViews::FramedView*>(bottom.get());
        ASSERT_TRUE(topView && bottomView);
        ASSERT_TRUE(topView->borderView() && bottomView->borderView());
        EXPECT_EQ(topView->borderThickness(), 3);
        EXPECT_EQ(bottomView->borderThickness(), 1) << "a line without height is 1 point";
        EXPECT_EQ(top->heightForWidth(200), 10 + 3 + 13 + 22);
        // The content of 22 plus twice the 1 point line makes 24, so the line lies in the last
        // row, at 23.
        EXPECT_EQ(bottom->heightForWidth(200), 22 + 2);
        top->resize(200, top->heightForWidth(200));
        bottom->resize(200, bottom->heightForWidth(200));
        top->show();
        bottom->show();
        test::processPendingEvents();
        EXPECT_EQ(topView->borderView()->geometry(), QRect(50, 10, 100, 3));
        EXPECT_EQ(topView->contentView()->geometry(), QRect(0, 26, 200, 22));
        // Without a WidthPercent the line takes 0.9 of the width: 180 of 200, starting at 10.
        EXPECT_EQ(bottomView->borderView()->geometry(), QRect(10, 23, 180, 1));
        EXPECT_EQ(bottomView->borderView()->objectName(), QStringLiteral("border"));
        const QImage topPicture = top->grab().toImage();
        const QImage bottomPicture = bottom->grab().toImage();
        // The line covers rows 10 to 12, so row 11 is its middle. It was given no colour and falls
        // back to the system gray of the appearance.
        EXPECT_EQ(topPicture.pixelColor(100, 11), systemColor(SystemColor::gray, dark)) << "dark " << dark;
        EXPECT_EQ(bottomPicture.pixelColor(100, 23), dark ? QColor(255, 0, 0) : QColor(0, 0, 255))
            << "dark " << dark;
    }
    // A change of appearance recolours a line already shown.
    Appearance::desktop().force(false);
    // Made and shown while the appearance is light, so the red found at the end can only come from
    // recolouring the existing line.
    const auto bottom = makeComponentView(components.at(1), components.configuration(), {});
    bottom->resize(200, 24);
    bottom->show();
    test::processPendingEvents();
    Appearance::desktop().force(true);
    test::processPendingEvents();
    EXPECT_EQ(bottom->grab().toImage().pixelColor(100, 23), QColor(255, 0, 0));
}

TEST_F(ComponentViewTest, TheFactoryMakesANewLoadedViewEachTimeAndLogsNothing) {
    const test::ScopedComponents components(
        spacer("") + "<dict><key>Type</key><string>Carousel</string><key>Components</key><array>" +
        spacer("") + "</array></dict>");
    ASSERT_TRUE(components.loaded());
    const auto first = makeComponentView(components.at(0), components.configuration(), {});
    const auto second = makeComponentView(components.at(0), components.configuration(), {});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    // Two views of the same component still have different ids, so an id identifies the view and
    // not the component. The casts to a reference throw if the factory made another type.
    EXPECT_NE(dynamic_cast<ComponentViews::Spacer&>(*first).id(),
              dynamic_cast<ComponentViews::Spacer&>(*second).id());
    // The factory has already called for the set-up, so its callers need not load the view
    // themselves.
    EXPECT_TRUE(dynamic_cast<ComponentViews::Spacer&>(*first).isLoaded());
    // Starts after the spacers, so it covers the carousel. The view made in the next statement is
    // destroyed at its end, so its destruction must log nothing either.
    const test::LogRecorder recorder;
    EXPECT_NE(makeComponentView(components.at(1), components.configuration(), {}), nullptr);
    EXPECT_TRUE(recorder.entries().empty());
}

} // namespace
} // namespace vestril::app

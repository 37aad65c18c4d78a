/*
 * Checks when a view controller runs its set-up and appearance hooks. A recording subclass appends
 * the name of each hook to a list, and the tests compare that list after loading, showing, hiding
 * and showing again.
 */
#include "Application/UI/AbstractViewController.h"
#include "Application/tests/WidgetApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::app {
namespace {

class RecordingController : public AbstractViewController {
public:
    std::vector<std::string> steps;

protected:
    void setupView() override { steps.emplace_back("setupView"); }
    void setupLayout() override { steps.emplace_back("setupLayout"); }
    void viewDidAppear() override { steps.emplace_back("viewDidAppear"); }
};

TEST(AbstractViewControllerTest, LoadsItsViewOnceInOrderAndAnnouncesEachAppearance) {
    // Comes before the controller is built, because a widget needs its application object to exist
    // first.
    test::widgetApplication();
    RecordingController controller;
    EXPECT_FALSE(controller.isViewLoaded());
    EXPECT_EQ(controller.view(), &controller);
    controller.loadView();
    EXPECT_EQ(controller.steps, (std::vector<std::string>{"setupView", "setupLayout"}));

    // Set-up has already run, so both calls of show() add just viewDidAppear.
    controller.show();
    controller.hide();
    controller.show();
    EXPECT_EQ(controller.steps,
              (std::vector<std::string>{"setupView", "setupLayout", "viewDidAppear", "viewDidAppear"}));
}

TEST(AbstractViewControllerTest, ShowingAnUnloadedControllerLoadsItFirst) {
    test::widgetApplication();
    RecordingController controller;
    controller.show();
    EXPECT_EQ(controller.steps, (std::vector<std::string>{"setupView", "setupLayout", "viewDidAppear"}));
}

} // namespace
} // namespace vestril::app

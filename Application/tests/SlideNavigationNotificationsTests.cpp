/*
 * Checks the names of the slide navigation notifications and how the default notification center
 * delivers them. Delivery is tested with an observer for every name at once, so a post that
 * reached a wrong observer would show in the shared list. Posting happens on a second thread, and
 * joining it before the checks lets the test read the plain variables written there without a
 * lock.
 */
#include "Application/Core/NotificationObserver.h"
#include "Application/Core/SlideNavigationNotifications.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

TEST(SlideNavigationNotifications, NineteenDistinctNamesApartFromTheNotifiersMessages) {
    // A set drops duplicates, so a repeated name does not count twice towards the 19.
    const std::set<std::string_view> names(notifications::slideNavigationNotifications.begin(),
                                           notifications::slideNavigationNotifications.end());
    EXPECT_EQ(names.size(), 19u);
    for (const auto name : names) {
        EXPECT_TRUE(notifications::isSlideNavigationNotification(name)) << name;
        EXPECT_EQ(name.find("com.corvane.vestril"), std::string_view::npos) << name;
    }
    EXPECT_FALSE(notifications::isSlideNavigationNotification("willNavigateToNextSlide"));
    EXPECT_EQ(notifications::willNavigateToNextSlide, "willNavigateToNextSlideNotification");
    EXPECT_EQ(notifications::navigateToNthSlide, "navigateToNthSlide");
}

TEST(SlideNavigationNotifications, EachIsDeliveredOnThePostingThreadBeforeThePostReturns) {
    for (const auto name : notifications::slideNavigationNotifications) {
        std::vector<std::string> heard;
        std::thread::id deliveredOn;
        // Declared after heard and deliveredOn, so the observers are destroyed first and their
        // lambdas do not outlive the variables they refer to.
        std::vector<NotificationObserver> observers;
        for (const auto other : notifications::slideNavigationNotifications) {
            observers.emplace_back(
                std::string(other),
                [&heard, &deliveredOn](const AppNotification& notification) {
                    heard.push_back(notification.name);
                    deliveredOn = std::this_thread::get_id();
                },
                NotificationCenter::defaultCenter());
        }
        std::vector<std::string> heardWhenReturned;
        std::thread poster([&] {
            NotificationCenter::defaultCenter().post(name);
            // Copied on the posting thread right after post returns; a delivery still pending at
            // that moment would be missing from the copy.
            heardWhenReturned = heard;
        });
        // Taken before join, after which the thread object no longer has the id.
        const auto posterId = poster.get_id();
        poster.join();
        EXPECT_EQ(heardWhenReturned, std::vector<std::string>{std::string(name)}) << name;
        EXPECT_EQ(deliveredOn, posterId) << name;

        observers.clear();
        NotificationCenter::defaultCenter().post(name);
        EXPECT_EQ(heard.size(), 1u) << name << " was delivered after its handle was released";
    }
}

} // namespace
} // namespace vestril::app

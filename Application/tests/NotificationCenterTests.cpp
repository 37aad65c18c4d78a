/*
 * Checks when and where posted notifications reach their observers, and what releasing an observer
 * guarantees. Delivery happens inside the post, on the posting thread, and lasts as long as some
 * handle holds the registration. A release during a delivery has two cases: from within the block
 * it must return at once, from another thread it must wait for the block to end.
 */
#include "Application/Core/NotificationObserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;

TEST(NotificationCenterTest, DeliversOnThePostingThreadToTheObserversOfThatName) {
    NotificationCenter center;
    std::vector<std::string> calls;
    std::thread::id deliveredOn;
    std::vector<NotificationObserver> observers;
    observers.emplace_back(
        "willNavigateToNextSlideNotification",
        [&](const AppNotification& notification) {
            calls.push_back("first " + notification.name);
            deliveredOn = std::this_thread::get_id();
        },
        center);
    observers.emplace_back(
        "willNavigateToNextSlideNotification", [&](const AppNotification&) { calls.push_back("second"); },
        center);
    observers.emplace_back(
        "willNavigateToPreviousSlideNotification",
        [&](const AppNotification&) { calls.push_back("other name"); }, center);

    std::thread poster([&] { center.post("willNavigateToNextSlideNotification"); });
    // Read before the join, because a joined thread no longer has its id.
    const auto posterId = poster.get_id();
    poster.join();
    // Observers of one name are called in the order they registered, and the one for the other
    // name is left out.
    EXPECT_EQ(calls, (std::vector<std::string>{"first willNavigateToNextSlideNotification", "second"}));
    EXPECT_EQ(deliveredOn, posterId);

    calls.clear();
    center.post("noSuchNotification");
    EXPECT_TRUE(calls.empty());
}

TEST(NotificationCenterTest, AReleasedObserverHearsNothing) {
    NotificationCenter center;
    int calls = 0;
    auto observer = std::make_unique<NotificationObserver>(
        "name", [&calls](const AppNotification&) { ++calls; }, center);
    center.post("name");
    observer.reset();
    center.post("name");
    EXPECT_EQ(calls, 1);

    // A moved handle keeps the registration; the emptied one releases nothing.
    NotificationObserver first(
        "name", [&calls](const AppNotification&) { ++calls; }, center);
    NotificationObserver moved = std::move(first);
    center.post("name");
    EXPECT_EQ(calls, 2);
    {
        NotificationObserver replaced(
            "name", [&calls](const AppNotification&) { calls += 100; }, center);
        // Ends the registration that adds 100 and takes over the one that adds 1, so the next post
        // raises the count from 2 to 3. The scope then ends the last registration and the count
        // stays at 3.
        replaced = std::move(moved);
        center.post("name");
    }
    EXPECT_EQ(calls, 3) << "the replaced registration ended, the moved one ended with its last holder";
    center.post("name");
    EXPECT_EQ(calls, 3);
}

TEST(NotificationCenterTest, ObserversMayReleaseThemselvesAndOthersWhileDelivering) {
    NotificationCenter center;
    std::vector<std::string> calls;
    std::unique_ptr<NotificationObserver> self;
    std::unique_ptr<NotificationObserver> later;
    // The block releases its own handle and goes on to release the other one, so it must stay
    // alive until it returns. Waiting for the running delivery here would never end.
    self = std::make_unique<NotificationObserver>(
        "name",
        [&](const AppNotification&) {
            calls.push_back("self");
            self.reset();
            later.reset();
        },
        center);
    later = std::make_unique<NotificationObserver>(
        "name", [&](const AppNotification&) { calls.push_back("later"); }, center);
    // The second observer was registered when this post began, but must not be called once it has
    // been released.
    center.post("name");
    center.post("name");
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
}

TEST(NotificationCenterTest, ReleasingWaitsForADeliveryOnAnotherThread) {
    NotificationCenter center;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    auto observer = std::make_unique<NotificationObserver>(
        "name",
        [&](const AppNotification&) {
            started = true;
            std::this_thread::sleep_for(100ms);
            finished = true;
        },
        center);
    std::thread poster([&] { center.post("name"); });
    // Makes sure the block is running before the release; otherwise the observer could be gone
    // before the post and nothing would be tested.
    while (!started) {
        std::this_thread::yield();
    }
    // Must block until the delivery ends. The 100 ms sleep leaves time for a release that does not
    // wait to return early, with finished still false.
    observer.reset();
    EXPECT_TRUE(finished) << "the block ran on after its handle was released";
    poster.join();
}

} // namespace
} // namespace vestril::app

/*
 * Checks that work handed to FirstPaint is held until a watched window has painted, and that a
 * hold ends by itself when no paint comes. The tests begin a hold, hand in work that leaves a
 * mark, and turn the event loop to see when the mark appears. FirstPaint is used without an
 * object, so its hold is shared by the tests: one that begins a hold must also see it end, or the
 * next would find its work held.
 */
#include "Application/UI/FirstPaint.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/WidgetApplication.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

using test::waitFor;

// Turns the event loop for a while, whatever happens in it.
void turnFor(std::chrono::milliseconds duration) {
    // The condition is never true, so this lasts the whole duration, and the false it ends with is
    // of no interest.
    waitFor([] { return false; }, duration);
}

// The event loop is not turned between the call and the check, so the work has to run inside the
// call.
TEST(FirstPaint, WorkRunsAtOnceWhileNoWindowIsWatched) {
    test::widgetApplication();
    QObject context;
    bool ran = false;
    FirstPaint::afterwards(context, [&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(FirstPaint, HeldWorkRunsInOrderOnceTheWindowHasPainted) {
    test::widgetApplication();
    QWidget window;
    window.resize(200, 100);
    FirstPaint::holdUntilPaintOf(window);
    std::vector<std::string> ran;
    QObject first;
    auto gone = std::make_unique<QObject>();
    QObject last;
    FirstPaint::afterwards(first, [&ran] { ran.push_back("first"); });
    FirstPaint::afterwards(*gone, [&ran] { ran.push_back("gone"); });
    FirstPaint::afterwards(last, [&ran] {
        ran.push_back("last");
        // Work held by held work, once the hold is over, runs at once.
        QObject more;
        // The context dies when this lambda returns, so "more" can appear only if the work runs
        // within the call.
        FirstPaint::afterwards(more, [&ran] { ran.push_back("more"); });
    });
    // Work is tied to its context: destroying this one during the hold drops its entry, while the
    // other two keep their order.
    gone.reset();

    turnFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(ran.empty()) << "nothing runs before the window paints";
    EXPECT_TRUE(FirstPaint::isHolding());

    window.show();
    // The wait ends after the first turn that leaves an entry, so the held work is expected to run
    // together and not spread over later turns.
    ASSERT_TRUE(waitFor([&ran] { return !ran.empty(); }, std::chrono::seconds(2)));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last", "more"}));
    EXPECT_FALSE(FirstPaint::isHolding());
}

// Work handed over from another thread (the helper client's) waits for the paint as well, and runs on
// the main thread.
TEST(FirstPaint, WorkFromAnotherThreadWaitsForThePaintAndRunsOnTheMainThread) {
    test::widgetApplication();
    QWidget window;
    window.resize(200, 100);
    FirstPaint::holdUntilPaintOf(window);
    std::atomic<bool> ran = false;
    std::atomic<bool> onMainThread = false;
    std::thread([&] {
        FirstPaint::afterwardsFromAnyThread([&] {
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            // Set after onMainThread, so that once the wait below sees this flag, the other
            // already has its value.
            ran = true;
        });
    }).join();
    // The thread is joined by now, so the work has been handed over and only the missing paint can
    // be holding it back.
    turnFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(ran) << "nothing runs before the window paints";

    window.show();
    ASSERT_TRUE(waitFor([&ran] { return ran.load(); }, std::chrono::seconds(2)));
    EXPECT_TRUE(onMainThread);
}

TEST(FirstPaint, AWindowThatNeverPaintsHoldsNothingForLong) {
    test::widgetApplication();
    QObject context;
    bool ranWithoutWindow = false;
    {
        // Leaves the block without having been shown, so the hold loses its window before any
        // paint.
        QWidget closed;
        FirstPaint::holdUntilPaintOf(closed);
        FirstPaint::afterwards(context, [&ranWithoutWindow] { ranWithoutWindow = true; });
    }
    EXPECT_TRUE(waitFor([&] { return ranWithoutWindow; }, std::chrono::seconds(1)))
        << "the window gone before its paint";

    QWidget hidden;
    FirstPaint::holdUntilPaintOf(hidden);
    bool ran = false;
    FirstPaint::afterwards(context, [&ran] { ran = true; });
    // A third of the limit is long enough to show that the work is held, and leaves a margin
    // before the limit releases it.
    turnFor(std::chrono::milliseconds(FirstPaint::longestHoldMilliseconds / 3));
    EXPECT_FALSE(ran) << "a window not shown yet may still paint";
    EXPECT_TRUE(waitFor([&ran] { return ran; }, std::chrono::seconds(10)));
}

// The application's start asks for such work, from its own threads too, before its window exists.
TEST(FirstPaint, WorkAskedForBeforeTheComingWindowIsMadeWaitsForItsPaint) {
    test::widgetApplication();
    FirstPaint::holdForComingWindow();
    std::atomic<bool> ran = false;
    std::thread([&ran] { FirstPaint::afterwardsFromAnyThread([&ran] { ran = true; }); }).join();
    turnFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(ran) << "the window is not made yet";

    QWidget window;
    window.resize(200, 100);
    // Takes over from the announcement: work held until now stays held, from here on until this
    // window paints.
    FirstPaint::holdUntilPaintOf(window);
    turnFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(ran) << "the window is made but has not painted";

    window.show();
    ASSERT_TRUE(waitFor([&ran] { return ran.load(); }, std::chrono::seconds(2)));
    EXPECT_FALSE(FirstPaint::isHolding());
}

TEST(FirstPaint, AWindowAnnouncedButNeverMadeHoldsNothingForLong) {
    test::widgetApplication();
    FirstPaint::holdForComingWindow();
    QObject context;
    bool ran = false;
    FirstPaint::afterwards(context, [&ran] { ran = true; });
    turnFor(std::chrono::milliseconds(FirstPaint::longestHoldMilliseconds / 3));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitFor([&ran] { return ran; }, std::chrono::seconds(10)));
}

// A hold's time limit runs out after a later hold began: it must not end that one.
TEST(FirstPaint, AnEarlierHoldsTimeLimitEndsNoLaterHold) {
    test::widgetApplication();
    {
        // This hold ends by a paint, ahead of its limit, which therefore still has to run out
        // during the next hold.
        FirstPaint::holdForComingWindow();
        QWidget window;
        window.resize(200, 100);
        FirstPaint::holdUntilPaintOf(window);
        window.show();
        ASSERT_TRUE(waitFor([] { return !FirstPaint::isHolding(); }, std::chrono::seconds(2)));
    }
    // With a limit L, the first hold began at about 0 and the second begins at about L/2, to end
    // at 3L/2. The check after the next wait falls at L/2 + 3L/4 = 5L/4, between the two limits.
    turnFor(std::chrono::milliseconds(FirstPaint::longestHoldMilliseconds / 2));
    QWidget hidden;
    FirstPaint::holdUntilPaintOf(hidden);
    QObject context;
    bool ran = false;
    FirstPaint::afterwards(context, [&ran] { ran = true; });
    // Past the first hold's limit, well before the second's.
    turnFor(std::chrono::milliseconds(FirstPaint::longestHoldMilliseconds * 3 / 4));
    EXPECT_FALSE(ran) << "ended by the limit of the hold before it";
    EXPECT_TRUE(waitFor([&ran] { return ran; }, std::chrono::seconds(10)));
}

} // namespace
} // namespace vestril::app

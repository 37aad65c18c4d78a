/*
 * Tests the relay that passes slide requests on to its registered observers. Recording observers
 * write into one journal per test, so the order across observers can be compared in one go. The
 * relay delivers on the main thread and holds a worker's call until that is done, so a test that
 * uses a worker must keep the event loop turning meanwhile, which fromWorker() does.
 */
#include "Application/Slides/SlidesActionManager.h"
#include "Application/tests/TestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

// Keeps every request with the thread it arrived on.
class RecordingObserver : public SlideNavigationObserver {
public:
    explicit RecordingObserver(std::string name, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_journal(journal) {}

    void navigateToSlide(std::int64_t index) override { record("navigate " + std::to_string(index)); }
    void jumpWith(std::int64_t offset) override {
        // Recorded before the hook runs, so the journal shows this jump ahead of anything the hook
        // sets off, and the mutex is free again by then.
        record("jump " + std::to_string(offset));
        if (onJump) {
            onJump();
        }
    }

    // Returns a copy taken under the lock, since a worker may ask while requests are recorded on
    // the main thread.
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

    std::function<void()> onJump;

private:
    void record(const std::string& request) {
        std::lock_guard lock(m_mutex);
        m_journal.push_back(m_name + ": " + request);
        m_threads.push_back(std::this_thread::get_id());
    }

    std::string m_name;
    std::vector<std::string>& m_journal;
    mutable std::mutex m_mutex;
    std::vector<std::thread::id> m_threads;
};

using Journal = std::vector<std::string>;

class SlidesActionManagerTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Runs the event loop until the worker's request has returned.
    void fromWorker(const std::function<void()>& request) {
        std::atomic<bool> done = false;
        std::thread worker([&] {
            request();
            done = true;
        });
        QElapsedTimer clock;
        clock.start();
        // Joining straight away would deadlock: the worker waits for the main thread to carry out
        // its request. After ten seconds the loop gives up.
        while (!done && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Joined ahead of the assertion, because a failing ASSERT returns, and destroying a thread
        // that is still joinable terminates the program.
        worker.join();
        ASSERT_TRUE(done);
    }

    SlidesActionManager relay;
    Journal journal;
};

TEST_F(SlidesActionManagerTest, WithoutObserverARequestDoesNothing) {
    relay.navigateToSlide(2);
    relay.jumpWith(-1);
    fromWorker([this] { relay.jumpWith(1); });
    EXPECT_TRUE(journal.empty());
}

TEST_F(SlidesActionManagerTest, EveryObserverGetsTheRequestUncheckedInRegistrationOrder) {
    auto first = std::make_shared<RecordingObserver>("first", journal);
    auto second = std::make_shared<RecordingObserver>("second", journal);
    relay.addObserver(first);
    relay.addObserver(second);
    // Neither 42 nor -7 is held against a number of slides. The expected journal also shows that a
    // request reaches both observers before the next one starts.
    relay.navigateToSlide(42);
    relay.jumpWith(-7);
    EXPECT_EQ(journal,
              (Journal{"first: navigate 42", "second: navigate 42", "first: jump -7", "second: jump -7"}));
}

TEST_F(SlidesActionManagerTest, ARequestFromAWorkerIsMadeOnTheMainThreadBeforeTheCallReturns) {
    auto observer = std::make_shared<RecordingObserver>("model", journal);
    relay.addObserver(observer);
    std::size_t seenOnReturn = 0;
    fromWorker([&] {
        relay.navigateToSlide(1);
        relay.jumpWith(1);
        // Read on the worker right after the second call returns; if the relay merely queued the
        // requests, the count could be below 2 here.
        seenOnReturn = observer->threads().size();
    });
    EXPECT_EQ(seenOnReturn, 2u) << "both moves were done when the calls returned";
    EXPECT_EQ(journal, (Journal{"model: navigate 1", "model: jump 1"}));
    for (const auto thread : observer->threads()) {
        EXPECT_EQ(thread, std::this_thread::get_id()) << "on the main thread";
    }
}

TEST_F(SlidesActionManagerTest, AnObserverRegisteredDuringARequestGetsOnlyTheNextOnes) {
    auto first = std::make_shared<RecordingObserver>("first", journal);
    auto late = std::make_shared<RecordingObserver>("late", journal);
    bool registered = false;
    first->onJump = [&] {
        // The flag limits the registration to the first jump; a second registration would make the
        // late observer receive later requests twice.
        if (!registered) {
            registered = true;
            relay.addObserver(late);
        }
    };
    relay.addObserver(first);
    relay.jumpWith(1);
    relay.jumpWith(2);
    EXPECT_EQ(journal, (Journal{"first: jump 1", "first: jump 2", "late: jump 2"}));
}

TEST_F(SlidesActionManagerTest, AnObserverThatIsGoneGetsNothing) {
    auto kept = std::make_shared<RecordingObserver>("kept", journal);
    auto gone = std::make_shared<RecordingObserver>("gone", journal);
    relay.addObserver(gone);
    relay.addObserver(kept);
    // The relay does not keep its observers alive, so this destroys the object. It was registered
    // ahead of the other one, so the dead entry must be passed over without ending the delivery.
    gone.reset();
    relay.jumpWith(1);
    EXPECT_EQ(journal, (Journal{"kept: jump 1"}));
}

TEST_F(SlidesActionManagerTest, RegisteringTwiceDeliversTwice) {
    auto observer = std::make_shared<RecordingObserver>("model", journal);
    relay.addObserver(observer);
    relay.addObserver(observer);
    relay.navigateToSlide(0);
    EXPECT_EQ(journal, (Journal{"model: navigate 0", "model: navigate 0"}));
}

} // namespace
} // namespace vestril::app

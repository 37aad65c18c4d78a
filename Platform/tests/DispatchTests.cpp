/*
 * Exercises the serial queue, the global queue, dispatch groups and the main queue with real
 * threads. Most tests queue work that records what happened, wait for it with a latch, a group, an
 * empty sync or a turning event loop, and only then check the record. Cases that end the process
 * or need a fresh one run as death tests and report through exit codes.
 */
#include "Platform/Dispatch/DispatchGroup.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"
#include "Platform/Dispatch/SerialQueue.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace vestril::platform {
namespace {

using namespace std::chrono_literals;

// Four threads queue 500 numbered pieces each. Order is checked for each submitter alone, because
// nothing fixes how pieces of different threads interleave.
TEST(SerialQueueTest, RunsOnePieceAtATimeInTheOrderEachThreadQueuedIt) {
    SerialQueue queue("test.order", QualityOfService::userInteractive);
    constexpr int submitters = 4;
    constexpr int piecesEach = 500;
    // No lock guards these lists: the pushes and the count below run on the queue, and the serial
    // order under test keeps them apart.
    std::vector<std::vector<int>> seen(submitters);
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> threads;
    for (int submitter = 0; submitter < submitters; ++submitter) {
        threads.emplace_back([&, submitter] {
            for (int piece = 0; piece < piecesEach; ++piece) {
                queue.async([&, submitter, piece] {
                    // A value other than 0 before the increment means that another piece was still
                    // between its increment and decrement.
                    if (running.fetch_add(1) != 0) {
                        overlapped = true;
                    }
                    seen[submitter].push_back(piece);
                    running.fetch_sub(1);
                });
            }
        });
    }
    // After the joins all 2000 pieces are queued, so the sync below comes behind them.
    for (auto& thread : threads) {
        thread.join();
    }
    // A sync piece runs after everything queued before it.
    const auto total = queue.sync([&] {
        std::size_t count = 0;
        for (const auto& pieces : seen) {
            count += pieces.size();
        }
        return count;
    });
    EXPECT_EQ(total, std::size_t{submitters * piecesEach});
    EXPECT_FALSE(overlapped);
    for (const auto& pieces : seen) {
        ASSERT_EQ(pieces.size(), std::size_t{piecesEach});
        for (int piece = 0; piece < piecesEach; ++piece) {
            EXPECT_EQ(pieces[piece], piece);
        }
    }
}

TEST(SerialQueueTest, SyncGivesTheResultOrTheFailureAndRefusesToWaitForItself) {
    SerialQueue queue("test.sync");
    EXPECT_EQ(queue.sync([] { return std::string("done"); }), "done");
    // The exception is thrown on the queue and must reach the caller of sync.
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("broken"); }), std::runtime_error);

    // From its own work a sync would wait for itself: it throws, and the queue goes on.
    const bool refused = queue.sync([&queue] {
        EXPECT_TRUE(queue.isCurrent());
        try {
            queue.sync([] {});
        } catch (const std::logic_error&) {
            return true;
        }
        return false;
    });
    EXPECT_TRUE(refused);
    // After the refused inner call the queue must still know who is on it and still take work.
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(queue.sync([] { return 7; }), 7);
}

TEST(SerialQueueTest, ReleasingTheQueueRunsWhatIsStillQueued) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("test.release");
        // Keeps the worker busy for 50 ms, so the ten counting pieces are still waiting when the
        // scope ends. The count is read right after, so the destructor has to finish them before
        // it returns.
        queue.async([] { std::this_thread::sleep_for(50ms); });
        for (int piece = 0; piece < 10; ++piece) {
            queue.async([&ran] { ++ran; });
        }
    }
    EXPECT_EQ(ran, 10);
}

// The process's threads, by their kernel ids.
std::vector<long> threadIds() {
    std::vector<long> ids;
    // Linux lists each thread of the process as a folder named by its id. The sorting below is
    // what contains() relies on.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.push_back(std::stol(entry.path().filename().string()));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool contains(const std::vector<long>& ids, long id) {
    return std::binary_search(ids.begin(), ids.end(), id);
}

// Queues made at start-up and used later, or never, start no thread before their first work.
TEST(SerialQueueTest, AQueueStartsItsThreadWithItsFirstWork) {
    // Taken before the queues exist, so that an id missing from this list belongs to a thread
    // started since.
    const std::vector<long> before = threadIds();
    {
        SerialQueue unused("test.unused");
        SerialQueue used("test.used");
        for (const long id : threadIds()) {
            EXPECT_TRUE(contains(before, id)) << "a thread " << id << " started before any work";
        }
        EXPECT_FALSE(used.isCurrent());
        // gettid gives the same kind of id as /proc/self/task, so the two can be compared.
        const long worker = used.sync([&used] {
            EXPECT_TRUE(used.isCurrent());
            return static_cast<long>(::gettid());
        });
        // A known id here would mean that the piece ran on a thread that existed before the
        // queues.
        EXPECT_FALSE(contains(before, worker));
        EXPECT_FALSE(unused.isCurrent());
        EXPECT_EQ(used.sync([] { return static_cast<long>(::gettid()); }), worker) << "one worker";
    }

    // Released by its own first work, the queue still runs what was queued after it.
    std::atomic<int> ran{0};
    // Holds the first piece until the second is queued; otherwise the queue could be deleted
    // before the second call on it.
    std::latch queued(1);
    std::latch done(1);
    // A bare pointer, since the queue is deleted by its own work. Past the count_down on `queued`
    // it must not be touched here.
    auto* released = new SerialQueue("test.released");
    released->async([released, &queued] {
        queued.wait();
        delete released;
    });
    released->async([&] {
        ++ran;
        done.count_down();
    });
    queued.count_down();
    // The queue can no longer be synced with, so a latch tells when the last piece has run.
    done.wait();
    EXPECT_EQ(ran, 1);
}

TEST(GlobalQueueTest, WorkThatWaitsForOtherWorkStillFinishes) {
    // Each piece waits until all have started: a pool that did not grow past its first threads
    // would never finish.
    constexpr int pieces = 48;
    std::latch allStarted(pieces);
    DispatchGroup group;
    const QualityOfService qualities[] = {QualityOfService::userInteractive, QualityOfService::userInitiated,
                                          QualityOfService::background};
    // The 48 pieces are dealt out in turn, 16 to each of the three qualities, and all meet at one
    // latch.
    for (int piece = 0; piece < pieces; ++piece) {
        group.async(GlobalQueue::shared(qualities[piece % 3]),
                    [&allStarted] { allStarted.arrive_and_wait(); });
    }
    // The limit makes a pool that stops growing show up as a false result from the wait.
    EXPECT_TRUE(group.wait(20s));
}

TEST(DispatchGroupTest, NotifiesOnceAfterTheLastLeave) {
    DispatchGroup group;
    SerialQueue queue("test.group");
    std::atomic<int> notified{0};

    // Nothing pending: the notification is queued at once.
    group.notify(queue, [&notified] { ++notified; });
    // An empty sync drains the queue: once it returns, a notification queued earlier has run.
    queue.sync([] {});
    EXPECT_EQ(notified, 1);

    group.enter();
    group.enter();
    group.notify(queue, [&notified] { ++notified; });
    // With two enters pending, the wait must run out of time and say so.
    EXPECT_FALSE(group.wait(20ms));
    group.leave();
    // Draining here shows that the first leave queued nothing; without it, a notification sent too
    // early could be missed.
    queue.sync([] {});
    EXPECT_EQ(notified, 1) << "one enter is still pending";
    group.leave();
    EXPECT_TRUE(group.wait(1s));
    queue.sync([] {});
    EXPECT_EQ(notified, 2);

    // A later round does not run an earlier notification again.
    group.enter();
    group.leave();
    queue.sync([] {});
    EXPECT_EQ(notified, 2);

    // The enters and leaves are balanced by now, so one more leave has to be refused.
    EXPECT_THROW(group.leave(), std::logic_error);
}

TEST(DispatchGroupTest, AsyncWorkLeavesWhenItHasRun) {
    DispatchGroup group;
    std::atomic<int> ran{0};
    for (int piece = 0; piece < 20; ++piece) {
        group.async(GlobalQueue::shared(QualityOfService::background), [&ran] {
            std::this_thread::sleep_for(1ms);
            ++ran;
        });
    }
    // If a throwing piece did not leave, the group would stay pending and the wait below would
    // give false after 10 s.
    group.async(GlobalQueue::shared(QualityOfService::userInitiated),
                [] { throw std::runtime_error("a failing piece still leaves"); });
    EXPECT_TRUE(group.wait(10s));
    EXPECT_EQ(ran, 20);
}

class MainQueueTest : public ::testing::Test {
protected:
    // The main-queue tests need an application object whose event loop can be turned.
    void SetUp() override { test::coreApplication(); }
};

TEST_F(MainQueueTest, SyncRunsOnTheMainThreadFromAWorkerAndInLineOnTheMainThread) {
    QThread* const mainThread = QThread::currentThread();
    ASSERT_TRUE(MainQueue::isMainThread());

    // On the main thread: at once, without the event loop turning.
    EXPECT_EQ(MainQueue::shared().sync([] { return QThread::currentThread(); }), mainThread);

    // The starting values here and below are the wrong answers, so a worker that never wrote them
    // would fail the checks.
    std::atomic<QThread*> ranOn{nullptr};
    std::atomic<bool> workerDone{false};
    std::atomic<bool> wasMainThread{true};
    std::thread worker([&] {
        wasMainThread = MainQueue::isMainThread();
        ranOn = MainQueue::shared().sync([] { return QThread::currentThread(); });
        try {
            MainQueue::shared().sync([] { throw std::runtime_error("broken"); });
        } catch (const std::runtime_error&) {
            workerDone = true;
        }
    });
    // The loop has to turn while the worker waits in sync. Joining straight away would leave both
    // threads waiting for each other.
    EXPECT_TRUE(test::waitUntil([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_FALSE(wasMainThread);
    EXPECT_EQ(ranOn.load(), mainThread);
}

TEST_F(MainQueueTest, AsyncRunsOnTheMainThreadInOrder) {
    // Needs no lock, as it is filled and read on the main thread only.
    std::vector<int> order;
    std::atomic<bool> allOnMain{true};
    std::thread worker([&] {
        for (int piece = 0; piece < 50; ++piece) {
            MainQueue::shared().async([&, piece] {
                allOnMain = allOnMain && MainQueue::isMainThread();
                order.push_back(piece);
            });
        }
    });
    // Once joined, all 50 pieces are posted, yet none can have run, because this thread has not
    // gone back to its event loop.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the loop turns";
    EXPECT_TRUE(test::waitUntil([&] { return order.size() == 50; }));
    EXPECT_TRUE(allOnMain);
    for (int piece = 0; piece < 50; ++piece) {
        EXPECT_EQ(order[piece], piece);
    }
}

TEST_F(MainQueueTest, AsyncAfterRunsOnceItsDelayHasPassed) {
    struct Case {
        std::chrono::milliseconds delay;
        int name;
    };
    // The delays are deliberately out of order, so running in the order of posting would give 1,
    // 2, 3, 4 instead.
    const std::vector<Case> cases{{120ms, 1}, {30ms, 2}, {70ms, 3}, {0ms, 4}};
    // Taken before anything is scheduled, so the measured time cannot come out shorter than the
    // true delay.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<int, std::chrono::microseconds>> fired;
    std::thread worker([&] {
        for (const Case& scheduled : cases) {
            MainQueue::shared().asyncAfter(scheduled.delay, [&fired, start, name = scheduled.name] {
                fired.emplace_back(name, std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::chrono::steady_clock::now() - start));
            });
        }
    });
    worker.join();
    EXPECT_TRUE(test::waitUntil([&] { return fired.size() == cases.size(); }));
    ASSERT_EQ(fired.size(), cases.size());
    // By rising delay, 0, 30, 70 and 120 ms, the names are 4, 2, 3, 1.
    const std::vector<int> expectedOrder{4, 2, 3, 1};
    for (std::size_t index = 0; index < fired.size(); ++index) {
        EXPECT_EQ(fired[index].first, expectedOrder[index]);
        const auto delay = std::find_if(cases.begin(), cases.end(), [&](const Case& scheduled) {
                               return scheduled.name == fired[index].first;
                           })->delay;
        // The timer counts in whole milliseconds.
        EXPECT_GE(fired[index].second + 1ms, delay) << "piece " << fired[index].first;
    }
}

TEST_F(MainQueueTest, WorkWithAContextRunsOnlyWhileTheContextLives) {
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    std::vector<std::string> ran;
    MainQueue::shared().async(kept.get(), [&ran] { ran.emplace_back("kept"); });
    MainQueue::shared().async(gone.get(), [&ran] { ran.emplace_back("gone"); });
    // A null context counts as one that is gone: "null" is missing from the expected list.
    MainQueue::shared().async(static_cast<const QObject*>(nullptr), [&ran] { ran.emplace_back("null"); });
    MainQueue::shared().asyncAfter(10ms, gone.get(), [&ran] { ran.emplace_back("gone later"); });
    MainQueue::shared().asyncAfter(10ms, kept.get(), [&ran] { ran.emplace_back("kept later"); });
    // From a worker, through a pointer made on the main thread.
    const QPointer<QObject> watched(gone.get());
    // Joined before the context is destroyed, so the object is still alive when the work is posted
    // and gone when it would run.
    std::thread([&ran, watched] {
        MainQueue::shared().async(watched, [&ran] { ran.emplace_back("gone from a worker"); });
    }).join();
    // The loop has not turned since the posts, so every piece tied to this object is still pending
    // when it goes.
    gone.reset();
    EXPECT_TRUE(test::waitUntil([&] { return ran.size() == 2; }));
    // Turns the loop for another 50 ms, well past the 10 ms delays, so that a piece which should
    // have been dropped gets its chance to show up.
    test::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"kept", "kept later"}));
}

// Workers that are never joined may post while the application ends: their work is dropped, and a
// worker waiting for the main thread is told, instead of the process ending on a throw.
TEST_F(MainQueueTest, OnceTheApplicationIsGoneWorkIsDroppedAndSyncFails) {
    // Runs in a child process, so deleting the application does not touch the other tests. Exit
    // code 0 is the expected failure, 1 means sync returned normally, 2 that the dropped work ran
    // and 3 that the message began differently.
    EXPECT_EXIT(
        {
            delete QCoreApplication::instance();
            int outcome = 1;
            std::thread([&outcome] {
                MainQueue::shared().async([] { std::_Exit(2); });
                try {
                    MainQueue::shared().sync([] { return 0; });
                } catch (const std::runtime_error& failure) {
                    outcome = std::string(failure.what()).find("the application has ended") == 0 ? 0 : 3;
                }
            }).join();
            std::_Exit(outcome);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(MainQueueTest, AssertMainThreadEndsTheProcessOffTheMainThreadOnly) {
    // Coming back from this call is the check for the main thread; the death test below covers a
    // worker.
    assertMainThread();
    EXPECT_DEATH(std::thread([] { assertMainThread(); }).join(), "must be called on the main thread");
}

// The start asks the bus for the console user on a worker while the main thread makes the
// application object: the worker must not become what Qt takes for the main thread.
[[noreturn]] void startAsTheApplicationDoes() {
    // Has to come before the worker makes its QObject, because Qt otherwise takes the first thread
    // that uses it for the main one.
    claimQtMainThread();
    std::latch made(1);
    std::latch applicationMade(1);
    // Alive with its object while the application object is made, as the bus look-up is.
    std::jthread worker([&] {
        const QObject early;
        // The two latches fix the order: the worker's object exists first, then the application is
        // made, and only then may the worker go on.
        made.count_down();
        applicationMade.wait();
    });
    made.wait();
    // Qt reports a wrong main thread only as a warning, so the handler turns that message into
    // exit code 2.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (message.contains(QStringLiteral("not created in the main() thread"))) {
            std::_Exit(2);
        }
    });
    int argc = 1;
    // Qt keeps references to argc and argv, so they are locals that outlive the application
    // object.
    char name[] = "PlatformTests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    applicationMade.count_down();
    // Ends at once without destructors. Code 3 means that no warning came but the main queue still
    // takes another thread for the main one.
    std::_Exit(MainQueue::isMainThread() ? 0 : 3);
}

TEST(QtMainThread, AWorkerThatUsesQtBeforeTheApplicationObjectLeavesTheMainThreadToIt) {
    // This style starts the test program anew for the child, so Qt's idea of the main thread is
    // not already settled by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startAsTheApplicationDoes(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vestril::platform

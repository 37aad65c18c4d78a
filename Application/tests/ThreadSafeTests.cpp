/*
 * Puts a value behind ThreadSafe and checks both ways in: mutate changes it in place and passes on
 * the function's result, while wrappedValue hands out a copy.
 */
#include "Application/Core/ThreadSafe.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

TEST(ThreadSafeTest, ChangesFromManyThreadsAreNeverLost) {
    ThreadSafe<std::map<std::string, int>> counts;
    constexpr int threadCount = 8;
    constexpr int changesEach = 1000;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&counts, thread] {
            for (int change = 0; change < changesEach; ++change) {
                counts.mutate([thread](std::map<std::string, int>& value) {
                    // Both counters change within one mutate, so no other thread can come between
                    // reading and writing either of them.
                    ++value["all"];
                    ++value["thread " + std::to_string(thread)];
                });
                // Reads take a copy while others write.
                EXPECT_GE(counts.wrappedValue()["all"], change + 1);
            }
        });
    }
    // The totals are read only after the joins: 8 threads with 1000 changes make 8000.
    for (auto& thread : threads) {
        thread.join();
    }
    const auto total = counts.wrappedValue();
    EXPECT_EQ(total.at("all"), threadCount * changesEach);
    for (int thread = 0; thread < threadCount; ++thread) {
        EXPECT_EQ(total.at("thread " + std::to_string(thread)), changesEach);
    }
}

TEST(ThreadSafeTest, AChangeGivesItsResultAndReadsGiveCopies) {
    ThreadSafe<std::vector<int>> values({1, 2});
    const std::size_t sizeAfter = values.mutate([](std::vector<int>& value) {
        value.push_back(3);
        return value.size();
    });
    EXPECT_EQ(sizeAfter, 3u);
    auto copy = values.wrappedValue();
    copy.clear();
    EXPECT_EQ(values.wrappedValue(), (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace vestril::app

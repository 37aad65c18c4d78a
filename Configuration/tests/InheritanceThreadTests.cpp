/*
 * Reads one decoded button from several threads and counts the reads that are wrong. The button is
 * decoded inside a session that closes before the threads start. They share the button as a
 * constant, and their results meet in one atomic counter that is checked after all threads are
 * joined.
 */
#include "BookTestModels.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace vestril::config::test {
namespace {

// A decoded configuration is read from several threads at once: reading an inheritable key must
// write nothing, and items made on those threads, outside any decoding, see no book of it.
TEST(InheritableKeyConcurrency, ManyThreadsReadOneKeyAtOnce) {
    // The lambda ends the session when it returns, so the button must keep its completed colour
    // without it.
    const TestButtonItem button = [] {
        DecodingSession session;
        decodeBooks(dictionaryOf(
            {{"ColorStyles", dictionaryOf({{"Accent", dictionaryOf({{"DarkMode", "#0000aa"},
                                                                    {"LightMode", "#0000bb"}})}})}}));
        return TestButtonItem::decode(
            Decoder(dictionaryOf({{"Color", dictionaryOf({{"Style", "Accent"}, {"AlphaLight", 0.5}})},
                                  {"Title", "OK"}}),
                    componentPath()));
    }();

    constexpr int threadCount = 8;
    constexpr int readCount = 500;
    std::atomic<int> wrongReads = 0;
    // Holds each thread until all eight have arrived, so that the reads overlap instead of running
    // one after another.
    std::latch start(threadCount);
    std::vector<std::thread> readers;
    for (int thread = 0; thread < threadCount; ++thread) {
        readers.emplace_back([&] {
            start.arrive_and_wait();
            for (int read = 0; read < readCount; ++read) {
                const auto value = button.color->wrappedValue();
                // Covers an inherited key, the dictionary's own key and a default that neither
                // side gave.
                if (!value || !value->isParentStyleApplied() ||
                    value->darkMode->wrappedValue() != "#0000aa" ||
                    value->alphaLight->wrappedValue() != 0.5 || value->alphaDark->rawValue() != 1.0) {
                    ++wrongReads;
                }
                const TestButtonItem fresh;
                // No session is open on this thread, so a new item must find an empty book and not
                // the one the shared button used.
                if (!fresh.color->book()->empty()) {
                    ++wrongReads;
                }
            }
        });
    }
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrongReads, 0);
    EXPECT_TRUE(button.color->rawValue()->isParentStyleApplied());
}

} // namespace
} // namespace vestril::config::test

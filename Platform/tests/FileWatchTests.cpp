/*
 * Exercises FileWatch on real files in a temporary folder. The watch follows a path rather than
 * one particular file: wait() gives true when something happens to whatever stands at that path,
 * and false on a timeout or a wake().
 */
#include "Platform/Files/FileWatch.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

namespace vestril::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FileWatchTest, EachChangeOfThePathEndsAWaitAndNothingElseDoes) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "jamf.log";
    const auto append = [&](const fs::path& path) { std::ofstream(path, std::ios::app) << "line\n"; };
    // The file does not exist yet; its folder does, and that is enough for watching.
    FileWatch watch(file.string());
    ASSERT_TRUE(watch.isWatching());
    EXPECT_FALSE(watch.wait(20ms)) << "nothing happened";

    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"created", [&] { std::ofstream(file).close(); }},
        {"appended to", [&] { append(file); }},
        {"renamed away", [&] { fs::rename(file, folder.path() / "jamf.log.1"); }},
        {"created anew", [&] { append(file); }},
        {"the new file appended to", [&] { append(file); }},
        {"deleted", [&] { fs::remove(file); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_TRUE(watch.wait(5s)) << name;
        // One change may be reported as several events. Draining them until 20 ms pass quietly
        // keeps leftovers from satisfying the wait of the next change.
        while (watch.wait(20ms)) {
        }
    }
    append(folder.path() / "other.log");
    append(folder.path() / "jamf.log.1");
    EXPECT_FALSE(watch.wait(50ms)) << "another file of the folder, the file that was moved away";
}

TEST(FileWatchTest, AWakeEndsAWaitAndAMissingFolderLeavesOnlyTheTimeout) {
    test::TemporaryFolder folder;
    FileWatch watch((folder.path() / "jamf.log").string());
    std::thread waker([&] {
        std::this_thread::sleep_for(20ms);
        watch.wake();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(watch.wait(10s));
    // A wake and a timeout both give false, so only the elapsed time tells them apart: about 20 ms
    // here against the full 10 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    waker.join();

    FileWatch unwatchable((folder.path() / "missing" / "jamf.log").string());
    // With no folder to watch, the object still constructs and wait() simply runs out its time.
    EXPECT_FALSE(unwatchable.isWatching());
    EXPECT_FALSE(unwatchable.wait(10ms));
}

} // namespace
} // namespace vestril::platform

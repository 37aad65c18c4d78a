/*
 * Tests the desktop entry that starts the application at login: its text, when its file is
 * written, replaced or removed, and how a setting decides whether it stays. The text comes from a
 * program path and a list of arguments, and a folder is needed only where a file is involved. The
 * service tests run the launch step, let the service end, and only then look at the file, since
 * the write may still be going on before that.
 */
#include "Application/App/LoginRelaunch.h"
#include "Application/App/LoginRelaunchAppDelegateService.h"
#include "Application/tests/AppTestSupport.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>

namespace vestril::app {
namespace {

TEST(LoginRelaunchTest, EnablingWritesTheAutostartEntryAndDisablingRemovesIt) {
    platform::test::TemporaryFolder folder;
    // The autostart folder does not exist yet, so enable() has to create it.
    const LoginRelaunch relaunch(folder.path() / "autostart", "/opt/Vestril/bin/Vestril",
                                 {"-c", "Setup.plist"});
    const auto file = folder.path() / "autostart" / "com.corvane.vestril.desktop";
    ASSERT_EQ(relaunch.entryFile(), file);

    relaunch.enable();
    EXPECT_EQ(platform::test::contentsOf(file), "[Desktop Entry]\n"
                                                "Type=Application\n"
                                                "Name=Vestril\n"
                                                "Exec=/opt/Vestril/bin/Vestril -c Setup.plist\n"
                                                "NoDisplay=true\n"
                                                "X-GNOME-Autostart-enabled=true\n");
    relaunch.disable();
    EXPECT_FALSE(std::filesystem::exists(file));
    // Disabling again with no file left must not throw.
    relaunch.disable();
}

// Enabled at every start: an entry as wanted is not written again; any other is replaced.
TEST(LoginRelaunchTest, AnEntryAlreadyAsWantedIsLeftAsItIs) {
    platform::test::TemporaryFolder folder;
    const LoginRelaunch relaunch(folder.path(), "/opt/Vestril/bin/Vestril", {"-c", "Setup.plist"});
    const auto file = folder.path() / "com.corvane.vestril.desktop";
    // A file replaced by a new one normally has another inode number, which a comparison of equal
    // contents would not show. A failed stat gives 0.
    const auto inode = [&file] {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    relaunch.enable();
    const std::string wanted = platform::test::contentsOf(file);
    const ino_t written = inode();
    relaunch.enable();
    EXPECT_EQ(inode(), written) << "the same entry is not written again";

    // The empty text, the one cut by a character and the one with an extra break would all pass a
    // comparison that stopped at the shorter length.
    for (const std::string& other : {std::string(), wanted.substr(0, wanted.size() - 1), wanted + "\n",
                                     std::string("[Desktop Entry]\nType=Application\nHidden=true\n")}) {
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << other; }
        // The stream above is a temporary and already closed, so enable() finds the complete text.
        relaunch.enable();
        EXPECT_EQ(platform::test::contentsOf(file), wanted) << "replaces: " << other;
    }
}

TEST(LoginRelaunchTest, ArgumentsAreQuotedAsTheDesktopEntryFormatWants) {
    // Two escapes add up: quoting puts a backslash before a quote, a dollar sign or a backslash,
    // and the entry's string rule then doubles every backslash. So a quote ends up after two
    // backslashes, and one backslash becomes four. A percent sign is doubled, as it would start a
    // field code, and needs no quotes.
    const std::vector<std::pair<std::string, std::string>> rows{
        {"plain.plist", "plain.plist"},
        {"My Setup.plist", "\"My Setup.plist\""},
        {"100%.plist", "100%%.plist"},
        {"a\"b$c", "\"a\\\\\"b\\\\$c\""},
        {"back\\slash", "\"back\\\\\\\\slash\""},
        {"", "\"\""},
    };
    for (const auto& [argument, written] : rows) {
        const LoginRelaunch relaunch(std::nullopt, "/usr/bin/Vestril", {"--config", argument});
        // The break at the end of the searched text ties it to the end of the Exec line, so
        // anything extra after the argument fails.
        EXPECT_NE(relaunch.entry().find("Exec=/usr/bin/Vestril --config " + written + "\n"),
                  std::string::npos)
            << relaunch.entry();
    }
    // A line break would add keys to the entry: such an argument is left out.
    const LoginRelaunch broken(std::nullopt, "/usr/bin/Vestril", {"-c", "a\nType=Link"});
    // Only the broken argument is dropped; the -c before it stays.
    EXPECT_NE(broken.entry().find("Exec=/usr/bin/Vestril -c\n"), std::string::npos) << broken.entry();
}

TEST(LoginRelaunchTest, TheServiceFollowsRelaunchAtLogin) {
    for (const auto& [section, expected] : std::vector<std::pair<std::string, bool>>{
             {"", true},
             {"<key>AppTermination</key><dict><key>RelaunchAtLogin</key><false/></dict>", false},
             {"<key>AppTermination</key><dict><key>RelaunchAtLogin</key><true/></dict>", true}}) {
        platform::test::TemporaryFolder folder;
        test::FileConfiguration configuration(test::configurationFile("Simple", section));
        const LoginRelaunch relaunch(folder.path(), "/usr/bin/Vestril", {});
        // The entry exists before the service runs, so the false row shows that it gets removed,
        // and the row without a setting that it is kept by default.
        relaunch.enable();
        // The service is a temporary that ends with this statement, so its work on the file is
        // done before the check below.
        LoginRelaunchAppDelegateService(relaunch,
                                        LoginRelaunchAppDelegateService::relaunchSetting(configuration))
            .applicationDidFinishLaunching(AppNotification{"launched"});
        EXPECT_EQ(std::filesystem::exists(*relaunch.entryFile()), expected) << section;
    }
}

// A disk slow to answer does not hold up the start: the entry is written once the service has
// returned, and before it ends.
TEST(LoginRelaunchTest, TheServiceWritesTheEntryWithoutHoldingUpTheStart) {
    platform::test::TemporaryFolder folder;
    test::FileConfiguration configuration(test::configurationFile("Simple", ""));
    const LoginRelaunch relaunch(folder.path(), "/usr/bin/Vestril", {"-c", "Setup.plist"});
    const auto file = *relaunch.entryFile();
    // Reading the old entry waits until something opens it for writing.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    {
        LoginRelaunchAppDelegateService service(
            relaunch, LoginRelaunchAppDelegateService::relaunchSetting(configuration));
        // Runs on another thread, so that a launch that blocks on the FIFO is noticed after five
        // seconds instead of hanging the test.
        auto launched = std::async(std::launch::async, [&service] {
            service.applicationDidFinishLaunching(AppNotification{"launched"});
        });
        const bool returned = launched.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // Lets the reading end, whichever thread it is on.
        { std::ofstream(file, std::ios::binary) << "[Desktop Entry]\n"; }
        // Comes after the write above, because a launch that did wait for the reading can only
        // finish then.
        launched.get();
        EXPECT_TRUE(returned) << "the start waited for the entry's file";
    }
    // The service has ended with its block, so the write is complete. The single line it read
    // differs from the wanted entry, which is why it was replaced.
    EXPECT_EQ(platform::test::contentsOf(file), relaunch.entry());
}

} // namespace
} // namespace vestril::app

/*
 * Checks where an application icon comes from: the image at a configured path, else the bundled
 * resource, else the running application's icon, with a warning logged at a step that fails. The
 * fixture writes one real image and one text file into a temporary folder, and the recorded log is
 * compared whole, so an extra or reordered warning fails too. The test images differ in size,
 * which shows the source that served. The read-ahead test puts stub readers in the sources to
 * follow whose result is handed out and on which thread.
 */
#include "Application/Extensions/ImageExtensions.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

using Entries = std::vector<test::LogRecorder::Entry>;

class AppIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::guiApplication();
        // No other image built here is 4 by 3, so the size alone identifies this file.
        QImage custom(4, 3, QImage::Format_ARGB32);
        custom.fill(Qt::red);
        ASSERT_TRUE(custom.save(QString::fromStdString(customIcon()), "PNG"));
        std::ofstream(notAnImage()) << "no picture here";
    }

    std::string customIcon() const { return (folder.path() / "icon.png").string(); }
    std::string notAnImage() const { return (folder.path() / "icon.txt").string(); }

    platform::test::TemporaryFolder folder;
    test::LogRecorder log;
};

TEST_F(AppIconTest, TakesTheConfiguredIconWhenItIsAnImage) {
    EXPECT_EQ(asCustomAppIcon(customIcon(), "AppIcon").size(), QSize(4, 3));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(AppIconTest, FallsBackToTheBundledIcon) {
    const QImage bundled(QStringLiteral(":/vestril/AppIcon.png"));
    // Two null images compare equal, so without this stop the checks below could pass with no icon
    // at all.
    ASSERT_FALSE(bundled.isNull()) << "the application ships its icon";

    EXPECT_EQ(asCustomAppIcon(std::nullopt, "AppIcon"), bundled);
    EXPECT_TRUE(log.entries().empty()) << "no path: straight to the bundled icon, silently";

    EXPECT_EQ(asCustomAppIcon(notAnImage(), "DisplayAlert"), bundled);
    const std::string missing = (folder.path() / "missing.png").string();
    EXPECT_EQ(asCustomAppIcon(missing, "AppIcon"), bundled);
    EXPECT_EQ(asCustomAppIcon(folder.path().string(), "AppIcon"), bundled) << "a folder";
    // One warning for each of the three failed paths, in call order, led by the label its call
    // passed.
    EXPECT_EQ(
        log.entries(),
        (Entries{
            {platform::LogLevel::warning, "DisplayAlert: Could not retrieve icon at " + notAnImage()},
            {platform::LogLevel::warning, "AppIcon: Could not retrieve icon at " + missing},
            {platform::LogLevel::warning, "AppIcon: Could not retrieve icon at " + folder.path().string()}}));
}

TEST_F(AppIconTest, FallsBackToTheRunningApplicationsIconLast) {
    QImage running(2, 2, QImage::Format_ARGB32);
    running.fill(Qt::green);
    // The resource path names nothing, so the second source fails too and the lambda's image is
    // what remains.
    const AppIconSources sources{QStringLiteral(":/vestril/NoSuchIcon.png"), [running] { return running; }};
    EXPECT_EQ(asCustomAppIcon(notAnImage(), "AppIcon", sources), running);
    EXPECT_EQ(
        log.entries(),
        (Entries{{platform::LogLevel::warning, "AppIcon: Could not retrieve icon at " + notAnImage()},
                 {platform::LogLevel::warning, "Default app icon cannot be found or used as an image"}}));
    EXPECT_FALSE(AppIconSources::defaultRunningApplicationIcon().isNull()) << "some image, always";
}

// Read ahead on a worker, the icon is the one a read at the window's making would give, with the same
// warnings; it is taken once, and only for the path it was read for.
TEST_F(AppIconTest, AnIconReadAheadServesItsOwnPathOnce) {
    QImage fileAhead(5, 5, QImage::Format_ARGB32);
    fileAhead.fill(Qt::blue);
    QImage bundledAhead(6, 6, QImage::Format_ARGB32);
    bundledAhead.fill(Qt::yellow);
    const QImage bundled(QStringLiteral(":/vestril/AppIcon.png"));
    const std::string missing = (folder.path() / "missing.png").string();
    // The path given to start and the path asked for later vary apart; icon and warnings are what
    // that ask must yield.
    struct Case {
        const char* name;
        std::optional<std::string> readAhead;
        std::optional<std::string> asked;
        QImage icon;
        std::vector<std::string> warnings;
    };
    for (const Case& c : std::vector<Case>{
             {"the file", customIcon(), customIcon(), fileAhead, {}},
             {"a file that gives no image",
              missing,
              missing,
              bundledAhead,
              {"AppIcon: Could not retrieve icon at " + missing}},
             {"no file", std::nullopt, std::nullopt, bundledAhead, {}},
             {"another file",
              customIcon(),
              notAnImage(),
              bundled,
              {"AppIcon: Could not retrieve icon at " + notAnImage()}},
         }) {
        SCOPED_TRACE(c.name);
        // Declared before read, and so destroyed after it, because the stub readers refer to both.
        std::mutex mutex;
        std::vector<std::thread::id> readers;
        const auto reader = [&](QImage image) {
            return [&mutex, &readers, image](const QString&) {
                const std::lock_guard lock(mutex);
                readers.push_back(std::this_thread::get_id());
                return image;
            };
        };
        AppIconSources ahead;
        // A null image plays the unreadable file. With no path this stub still holds the 5 by 5
        // image, so the 6 by 6 one expected there shows that it was passed over.
        ahead.readFile = reader(c.readAhead == missing ? QImage() : fileAhead);
        ahead.readPng = reader(bundledAhead);
        AppIconReadAhead read;
        read.start(c.readAhead, ahead);
        // The first start has to stay in force: if this one took over, the last row would get the
        // 5 by 5 image for icon.txt instead of the bundled icon and a warning.
        read.start(notAnImage(), ahead);
        const test::LogRecorder recorder;
        EXPECT_EQ(asCustomAppIcon(c.asked, "AppIcon", read.sources(c.asked)), c.icon);
        EXPECT_EQ(test::messagesOf(recorder), c.warnings);
        {
            const std::lock_guard lock(mutex);
            for (const auto& thread : readers) {
                EXPECT_NE(thread, std::this_thread::get_id()) << "read on a worker";
            }
        }
        // True for the last row alone: asking for icon.txt must not use up what was read for
        // icon.png.
        if (c.asked != c.readAhead) {
            EXPECT_EQ(asCustomAppIcon(c.readAhead, "AppIcon", read.sources(c.readAhead)), fileAhead)
                << "still there for its own path";
        }
        // The stub's file image is 5 by 5, so 4 by 3 proves that the real file was read this time.
        EXPECT_EQ(asCustomAppIcon(customIcon(), "AppIcon", read.sources(customIcon())).size(), QSize(4, 3))
            << "taken once, then read at once";
    }
}

// One opaque and one transparent pixel show that the tint replaces the colour but keeps the alpha;
// a null image gives no result.
TEST(TintedTest, ColoursOnlyTheOpaqueParts) {
    test::guiApplication();
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    const auto result = tinted(image, QColor(0, 0, 255));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixelColor(0, 0), QColor(0, 0, 255, 255));
    EXPECT_EQ(result->pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0, 255)) << "the original stays as it was";
    EXPECT_EQ(tinted(QImage(), Qt::blue), std::nullopt);
}

} // namespace
} // namespace vestril::app

#include "Application/Extensions/ImageExtensions.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vestril::app {
namespace {

using Entries = std::vector<test::LogRecorder::Entry>;

class AppIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::guiApplication();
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
    ASSERT_FALSE(bundled.isNull()) << "the application ships its icon";

    EXPECT_EQ(asCustomAppIcon(std::nullopt, "AppIcon"), bundled);
    EXPECT_TRUE(log.entries().empty()) << "no path: straight to the bundled icon, silently";

    EXPECT_EQ(asCustomAppIcon(notAnImage(), "DisplayAlert"), bundled);
    const std::string missing = (folder.path() / "missing.png").string();
    EXPECT_EQ(asCustomAppIcon(missing, "AppIcon"), bundled);
    EXPECT_EQ(asCustomAppIcon(folder.path().string(), "AppIcon"), bundled) << "a folder";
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
    const AppIconSources sources{QStringLiteral(":/vestril/NoSuchIcon.png"), [running] { return running; }};
    EXPECT_EQ(asCustomAppIcon(notAnImage(), "AppIcon", sources), running);
    EXPECT_EQ(
        log.entries(),
        (Entries{{platform::LogLevel::warning, "AppIcon: Could not retrieve icon at " + notAnImage()},
                 {platform::LogLevel::warning, "Default app icon cannot be found or used as an image"}}));
    EXPECT_FALSE(AppIconSources::defaultRunningApplicationIcon().isNull()) << "some image, always";
}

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

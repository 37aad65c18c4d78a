#include "Application/tests/WidgetApplication.h"

#include "Application/Components/ComponentViewModules.h"
#include "Configuration/Loading/LoadConfiguration.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace vestril::app::test {

namespace {
QApplication* application = nullptr;
} // namespace

QApplication& widgetApplication() {
    static int argc = 1;
    static char name[] = "VestrilUITests";
    static char* argv[] = {name, nullptr};
    if (application == nullptr) {
        application = new QApplication(argc, argv);
    }
    return *application;
}

std::shared_ptr<const config::LoadedConfiguration> loadEntries(const std::string& entriesXml) {
    const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                             "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
                             "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>" +
                             entriesXml + "</dict></plist>";
    auto loaded = config::loadConfigurationFromBytes(file);
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().description());
    return loaded ? *loaded : nullptr;
}

void processPendingEvents() {
    widgetApplication();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

// Made before any test runs, so that every test has its application. The web, PDF and video views
// and the GPU composition marker are linked in here, not loaded as modules.
class WidgetApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override {
        widgetApplication();
        vestril_web_views_register();
        vestril_pdf_views_register();
        vestril_video_views_register();
        vestril_gpu_views_register();
    }
    // Ended before main returns: left to the exit, the platform's threads (the X connection's
    // reader among them) still ran while Qt's own static objects were destroyed.
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete application;
        application = nullptr;
    }
};

[[maybe_unused]] const auto* const environment =
    testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

} // namespace

} // namespace vestril::app::test

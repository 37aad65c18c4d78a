/*
 * Follows a picture from its address to the screen: the retrieval of local and remote images, the
 * view that picks an address by appearance and scales the result, and the component built from a
 * configuration. Retrieval answers later on the main queue, so the tests keep the event loop
 * turning until a callback has run. Where timing or order matters, the network client or the
 * view's retriever is replaced by one that records requests and leaves the answer to the test.
 * Appearance and content variables are shared by the whole process, so tests set the values they
 * depend on.
 */
#include "Application/Components/ComponentViewFactory.h"
#include "Application/Components/ImageComponentView.h"
#include "Application/Components/ImageRetrieval.h"
#include "Application/Components/StyleConfigurableImageView.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/FirstPaint.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/ComponentTestSupport.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"
#include "Foundation/tests/TemporaryFolder.h"
#include "Platform/Dispatch/MainQueue.h"
#include "RequestManagers/URLSession.h"
#include "RequestManagers/tests/LoopbackServer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

using std::chrono_literals::operator""ms;

// Lets the application run until the condition holds or ten seconds passed.
bool runUntil(const std::function<bool()>& condition) {
    // Polls every 5 milliseconds while handling events, because answers delivered on the main
    // queue need a running loop. The condition is evaluated once more at the end, so one that came
    // true during the last round still counts.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000) {
        test::processPendingEvents();
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

// Gives a one-coloured picture as PNG bytes, encoded in memory. The tests tell pictures apart by
// their size, so the colour does not matter.
std::string pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// What one load answered, and on which thread.
struct Answer {
    // Stays empty until the callback has run. The inner result then holds either the picture or an
    // error, so both levels are tested before the picture is used.
    std::optional<ImageResult> result;
    bool onMainThread = false;
};

// Turns the asynchronous retrieval into a plain call: it starts the load, keeps the loop running
// until the callback has filled the answer, and returns it. The callback writes to locals by
// reference, which is why the wait comes before the return.
Answer load(const Url& address, const ImageFileManager& files = ImageFileManager::defaultManager(),
            std::shared_ptr<api::URLSessionProtocol> session = nullptr) {
    Answer answer;
    bool answered = false;
    retrieveImage(
        address, files,
        [&](ImageResult result) {
            answer.result = std::move(result);
            answer.onMainThread = platform::MainQueue::isMainThread();
            answered = true;
        },
        std::move(session));
    // No event has been handled since the request, so a callback that had already run would have
    // been called from inside retrieveImage.
    EXPECT_FALSE(answered) << "never in the caller's turn";
    EXPECT_TRUE(runUntil([&] { return answered; }));
    return answer;
}

// A picture and a missing answer both give "(no error)", so a test that expects an error text
// fails with a readable difference instead of reading an error that is not there.
std::string errorOf(const Answer& answer) {
    return answer.result && !*answer.result ? answer.result->error().description() : "(no error)";
}

// A client whose transfers never end.
class SilentSession : public api::URLSessionProtocol {
public:
    class Task : public api::DataTask {
    public:
        // Does nothing, so a started transfer stays open for as long as the test likes.
        void resume() override {}
    };
    // The address is noted when the task is created, whether or not it is resumed. The completion
    // is dropped, so no answer can ever come through this client.
    std::unique_ptr<api::DataTask> dataTask(api::URLRequest request, api::DataTaskCompletion) override {
        requests.push_back(request.url);
        return std::make_unique<Task>();
    }
    std::vector<std::string> requests;
};

class ImageLoadingTest : public testing::Test {
protected:
    void SetUp() override { test::widgetApplication(); }
    // The forced appearance lives in a shared object and would otherwise carry over to the next
    // test. The events are handled afterwards so that what the change has queued runs before the
    // test ends.
    void TearDown() override {
        Appearance::desktop().force(std::nullopt);
        test::processPendingEvents();
    }
    testsupport::TemporaryFolder folder{"vestril-images"};
};

TEST_F(ImageLoadingTest, ALocalFileIsReadOffTheCallersTurnAndAnsweredOnTheMainQueue) {
    const auto file = folder.write("picture.png", pngOf(4, 3));
    const auto answer = load(Url::fileUrl(file.string()));
    ASSERT_TRUE(answer.result && *answer.result) << errorOf(answer);
    EXPECT_EQ((*answer.result)->size(), QSize(4, 3));
    EXPECT_TRUE(answer.onMainThread);
}

TEST_F(ImageLoadingTest, LocalFailuresSayWhy) {
    // The name ends in .png but the contents are text, so the failure comes from decoding and not
    // from the look of the path.
    const auto notAnImage = folder.write("notes.png", "not a picture");
    EXPECT_EQ(errorOf(load(Url::fileUrl(notAnImage.string()))),
              "Not able to convert contents of file at " + notAnImage.string() + " to 'NSImage'");
    // The file manager saw a file that is gone when it is read.
    const ImageFileManager seesEverything{[](const std::string&) { return true; }};
    const std::string gone = (folder.path() / "gone.png").string();
    EXPECT_EQ(errorOf(load(Url::fileUrl(gone), seesEverything)), "No file at path " + gone);
    // A file address whose file is not there is not handed to the HTTP client.
    const auto session = std::make_shared<SilentSession>();
    // The silent client would never answer, so if the address were handed to it the load would run
    // into the time limit instead of giving this error.
    EXPECT_EQ(errorOf(load(Url::fileUrl(gone), ImageFileManager::defaultManager(), session)),
              "No file at path " + gone);
    EXPECT_TRUE(session->requests.empty());
}

TEST_F(ImageLoadingTest, RemoteAddressesAreFetched) {
    const std::string png = pngOf(5, 2);
    // Only the exact path gets the picture. Any other one gets status 404 with a page as its body,
    // which then goes through the same decoding as a picture would.
    const api::test::LoopbackServer server([&](const api::test::RecordedRequest& request) {
        return request.target == "/picture.png" ? api::test::Reply{200, {}, png}
                                                : api::test::Reply{404, {}, "<html>Not found</html>"};
    });
    const auto fetched = load(*Url::parse(server.url("/picture.png")));
    ASSERT_TRUE(fetched.result && *fetched.result) << errorOf(fetched);
    EXPECT_EQ((*fetched.result)->size(), QSize(5, 2));
    EXPECT_TRUE(fetched.onMainThread);
    EXPECT_EQ(errorOf(load(*Url::parse(server.url("/missing.png")))), "Error to convert data to image")
        << "the status is not looked at; the page is no picture";
}

TEST_F(ImageLoadingTest, ASlowAddressNeverBlocksTheCaller) {
    const auto session = std::make_shared<SilentSession>();
    bool answered = false;
    retrieveImage(
        *Url::parse("https://images.invalid/slow.png"), ImageFileManager::defaultManager(),
        [&](ImageResult) { answered = true; }, session);
    test::processPendingEvents();
    EXPECT_FALSE(answered);
    // The request did reach the client, so the missing answer above is an open transfer and not a
    // load that was never started.
    EXPECT_EQ(session->requests, (std::vector<std::string>{"https://images.invalid/slow.png"}));
}

TEST_F(ImageLoadingTest, ARemoteAddressWaitsForTheWindowsFirstPaintALocalFileDoesNot) {
    // The HTTP client loads its libraries when first used: not before the window is on the screen.
    QWidget window;
    window.resize(200, 100);
    // The window is not shown yet, so the hold is in force when both of the following loads are
    // requested.
    FirstPaint::holdUntilPaintOf(window);
    const auto session = std::make_shared<SilentSession>();
    bool answered = false;
    retrieveImage(
        *Url::parse("https://images.invalid/later.png"), ImageFileManager::defaultManager(),
        [&](ImageResult) { answered = true; }, session);
    const auto file = folder.write("now.png", pngOf(2, 2));
    std::optional<ImageResult> local;
    retrieveImage(Url::fileUrl(file.string()), ImageFileManager::defaultManager(),
                  [&](ImageResult result) { local = std::move(result); });
    // Running the loop for the local file also gives the remote load a chance to start, which
    // makes the check for an empty request list below meaningful.
    EXPECT_TRUE(runUntil([&] { return local.has_value(); })) << "a file is read while the window waits";
    EXPECT_TRUE(local && *local);
    EXPECT_TRUE(session->requests.empty()) << "asked before the window painted";

    // Showing the window brings about its first paint, and only after that may the remote address
    // be asked for.
    window.show();
    // Within the time the hold waits for a window that never paints: it was the paint that ended it.
    EXPECT_TRUE(test::waitFor([&] { return !session->requests.empty(); },
                              std::chrono::milliseconds(FirstPaint::longestHoldMilliseconds / 2)));
    EXPECT_EQ(session->requests, (std::vector<std::string>{"https://images.invalid/later.png"}));
    EXPECT_FALSE(answered);
}

// ---- The image view ----

const std::string lightAndDark = "<dict><key>Type</key><string>Image</string>"
                                 "<key>LightModeURL</key><string>file:///light%20one.png</string>"
                                 "<key>DarkModeURL</key><string>file:///dark.png</string></dict>";
// One address for both appearances, so switching between light and dark leaves it the same.
const std::string onlyURL = "<dict><key>Type</key><string>Image</string>"
                            "<key>URL</key><string>file:///only.png</string></dict>";

// An image view whose loads are recorded and answered by the test.
struct RecordedView {
    // Builds the view for the component at the given index and replaces its retriever, so that no
    // file is read. A load stays pending until the test calls the stored completion. Addresses and
    // completions are appended together, so the same index in both lists means the same load.
    RecordedView(const test::ScopedComponents& components, std::size_t index)
        : view(*components.at(index).as<config::ImageComponent>(), components.configuration(), &parent) {
        view.setRetriever([this](const Url& address, std::function<void(ImageResult)> completion) {
            addresses.push_back(address.absoluteString());
            completions.push_back(std::move(completion));
        });
    }
    // Must stay ahead of the view: the view is constructed with this parent, and members are
    // destroyed in reverse order. The view thus goes first and leaves its parent, which would
    // otherwise delete a child that was not allocated on its own.
    QWidget parent;
    StyleConfigurableImageView view;
    std::vector<std::string> addresses;
    std::vector<std::function<void(ImageResult)>> completions;
};

TEST_F(ImageLoadingTest, TheViewLoadsTheAddressOfTheAppearanceOnceEach) {
    const test::ScopedComponents components(lightAndDark + onlyURL);
    ASSERT_TRUE(components.loaded());
    // Set before the views exist, so the first load does not depend on the desktop's real setting.
    // False stands for light here, as the expected address shows.
    Appearance::desktop().force(false);
    RecordedView both(components, 0);
    RecordedView single(components, 1);
    EXPECT_TRUE(both.addresses.empty()) << "nothing before the first layout pass";
    for (auto* recorded : {&both, &single}) {
        recorded->parent.resize(100, 100);
        recorded->view.resize(100, 100);
        recorded->parent.show();
        test::processPendingEvents();
        // The second size brings another layout pass, which must not start the same load again.
        recorded->view.resize(80, 80);
        test::processPendingEvents();
    }
    EXPECT_EQ(both.addresses, (std::vector<std::string>{"file:///light%20one.png"}));
    // Only the view with two addresses has something new to load; the other one computes the same
    // address and stays quiet.
    Appearance::desktop().force(true);
    test::processPendingEvents();
    EXPECT_EQ(both.addresses, (std::vector<std::string>{"file:///light%20one.png", "file:///dark.png"}));
    EXPECT_EQ(single.addresses, (std::vector<std::string>{"file:///only.png"})) << "same address: no reload";
}

TEST_F(ImageLoadingTest, AFailedLoadIsLoggedOnceAndKeepsThePictureShown) {
    const test::ScopedComponents components(lightAndDark);
    ASSERT_TRUE(components.loaded());
    Appearance::desktop().force(false);
    RecordedView recorded(components, 0);
    recorded.parent.show();
    test::processPendingEvents();
    ASSERT_EQ(recorded.completions.size(), 1u);
    // Answers the first load with a 3 by 3 picture, the one that has to survive the failure below.
    recorded.completions[0](QImage(3, 3, QImage::Format_ARGB32));
    const test::LogRecorder recorder;
    // Setting an address by hand starts a load at once, without waiting for a layout pass.
    recorded.view.setImageURL(Url::parse("file:///other.png"));
    ASSERT_EQ(recorded.completions.size(), 2u);
    recorded.completions[1](failure(VestrilError::underlyingError("No file at path /other.png")));
    // Two size changes follow the failure. The layout goes back to the address of the appearance,
    // and the second change must not ask for it again, which makes three loads in total.
    recorded.view.resize(50, 50);
    recorded.view.resize(60, 60);
    test::processPendingEvents();
    EXPECT_EQ(recorded.completions.size(), 3u) << "the appearance's address again, once";
    // The address in the message is the one of the appearance, with %20 shown as a space, while
    // the reason is the text of the error that was handed in.
    EXPECT_EQ(test::messagesOf(recorder),
              (std::vector<std::string>{
                  "Couldn't retrieve image at 'file:///light one.png': No file at path /other.png"}));
    EXPECT_EQ(recorded.view.image().size(), QSize(3, 3));
}

TEST_F(ImageLoadingTest, AFillingPictureIsRenderedFromTheOriginalToCoverItsParent) {
    const test::ScopedComponents components(
        "<dict><key>Type</key><string>Image</string><key>URL</key>"
        "<string>file:///fill.png</string><key>ShouldFillSpace</key><true/></dict>");
    ASSERT_TRUE(components.loaded());
    RecordedView recorded(components, 0);
    recorded.parent.resize(300, 100);
    // The parent has no layout, so the view is given its size by hand each time the parent
    // changes.
    recorded.view.resize(300, 100);
    recorded.parent.show();
    test::processPendingEvents();
    ASSERT_EQ(recorded.completions.size(), 1u);
    recorded.completions[0](QImage(100, 100, QImage::Format_ARGB32));
    // To cover 300 by 100, a 100 by 100 picture is scaled by the larger of 3 and 1, which gives
    // 300 by 300; the surplus height is part of the rendered image.
    EXPECT_EQ(recorded.view.image().size(), QSize(300, 300));
    recorded.parent.resize(50, 20);
    recorded.view.resize(50, 20);
    test::processPendingEvents();
    // The larger of 0.5 and 0.2 gives 50 by 50. Rendering starts from the kept original, because
    // scaling the former result again would lose quality with each change of size.
    EXPECT_EQ(recorded.view.image().size(), QSize(50, 50));
    EXPECT_EQ(recorded.view.originalImage().size(), QSize(100, 100)) << "the original is kept";
    // The height decides here: 30 / 10 is 3 and 30 / 40 only 0.75, so the width grows to 120.
    EXPECT_EQ(aspectFillRendering(QImage(40, 10, QImage::Format_ARGB32), QSize(30, 30)).size(),
              QSize(120, 30));
}

TEST_F(ImageLoadingTest, AnItemWithoutAnyAddressWarnsAndGivesTheRootFolder) {
    const test::LogRecorder recorder;
    // Without an address the function still returns a usable URL, so callers need no special case,
    // and the warning is the only sign that something is missing.
    EXPECT_EQ(modeAdaptiveURL(config::ImageComponent(), test::unloadedConfiguration()).absoluteString(),
              "file:///");
    EXPECT_EQ(test::messagesOf(recorder),
              (std::vector<std::string>{"Something went wrong when decoding ImageComponent url at ''"}));
}

// ---- The image component ----

TEST_F(ImageLoadingTest, TheComponentBoxesOrFillsThePicture) {
    // Three items in a fixed order: one with neither height nor filling, one with a height of 120,
    // and one that fills its space. The indexes used below depend on it.
    const test::ScopedComponents components(
        onlyURL + "<dict><key>Type</key><string>Image</string><key>URL</key><string>file:///a.png</string>"
                  "<key>Height</key><real>120</real></dict>"
                  "<dict><key>Type</key><string>Image</string><key>URL</key><string>file:///a.png</string>"
                  "<key>ShouldFillSpace</key><true/></dict>");
    ASSERT_TRUE(components.loaded());
    const auto boxed = makeComponentView(components.at(0), components.configuration(), {});
    const auto high = makeComponentView(components.at(1), components.configuration(), {});
    const auto filling = makeComponentView(components.at(2), components.configuration(), {});
    ASSERT_TRUE(boxed && high && filling);
    // A cast to a reference throws when the factory has built another kind of view, so the test
    // fails here and does not go on with a null pointer.
    auto& boxedImage = *dynamic_cast<ComponentViews::Image&>(*boxed).imageView();
    // An item that sets no height of its own is limited to 200.
    EXPECT_EQ(boxedImage.maximumHeight(), 200);
    EXPECT_EQ(boxedImage.objectName(), QStringLiteral("image"));
    EXPECT_EQ(high->heightForWidth(300), 120) << "the picture's height, without margins or border";
    EXPECT_FALSE(boxed->shouldFillSpace());
    EXPECT_TRUE(filling->shouldFillSpace());
    filling->resize(300, 200);
    filling->show();
    test::processPendingEvents();
    // Of the 300 by 200 given to the component, the picture keeps the full width and leaves one
    // pixel free above and below: 200 - 2 is 198.
    EXPECT_EQ(dynamic_cast<ComponentViews::Image&>(*filling).imageView()->geometry(), QRect(0, 1, 300, 198));
}

TEST_F(ImageLoadingTest, AVariableOfTheAddressLoadsTheNewPictureOnce) {
    // The address depends on one variable and the condition on another, so a change that concerns
    // the item but not its address can be told from one that does.
    const test::ScopedComponents components(
        "<dict><key>Type</key><string>Image</string><key>URL</key><string>file:///${ICT_PICTURE}.png</string>"
        "<key>Condition</key><string>ICT_SHOWN == \"1\"</string></dict>",
        test::declaredVariables({"ICT_PICTURE", "ICT_SHOWN"}));
    ASSERT_TRUE(components.loaded());
    // Has to be set before the view is made, because the first address is resolved from the value
    // at that time.
    ContentManager::shared().setVariable("ICT_PICTURE", "first", VariableLogging::silent);
    test::processPendingEvents();
    const test::LogRecorder recorder;
    const auto view = makeComponentView(components.at(0), components.configuration(), {});
    ASSERT_TRUE(view);
    auto& image = *dynamic_cast<ComponentViews::Image&>(*view).imageView();
    EXPECT_EQ(image.imageURL()->absoluteString(), "file:///first.png");
    // Changes only the condition. The unchanged address must not be loaded again, and an extra
    // load would show up as a further warning below.
    ContentManager::shared().setVariable("ICT_SHOWN", "1", VariableLogging::silent);
    test::processPendingEvents();
    EXPECT_EQ(image.imageURL()->absoluteString(), "file:///first.png");
    ContentManager::shared().setVariable("ICT_PICTURE", "second", VariableLogging::silent);
    test::processPendingEvents();
    EXPECT_EQ(image.imageURL()->absoluteString(), "file:///second.png");
    // Neither file exists: each of the two loads ends in one warning.
    EXPECT_TRUE(runUntil([&] { return test::messagesOf(recorder).size() == 2; }));
    // Only the common beginning is compared, so the order in which the two loads fail does not
    // matter.
    for (const auto& message : test::messagesOf(recorder)) {
        EXPECT_TRUE(message.starts_with("Couldn't retrieve image at 'file:///")) << message;
    }
}

} // namespace
} // namespace vestril::app

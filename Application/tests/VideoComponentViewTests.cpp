/*
 * Tests the video component and the player under it: how an address is sorted into YouTube, Vimeo
 * or direct, when the player is made, what is drawn and which failures are logged. A direct
 * address goes to the player as it is, while a Vimeo one first asks a configuration address for
 * its streams. If a window's first paint is being held for, the player is made after it. The media
 * files named here do not exist, so the tests look at sources, states, errors and a hand-made
 * picture instead of playback; loopback servers play the part of the sites.
 */
#include "Application/App/CustomWindowAppDelegateService.h"
#include "Application/Components/Media/VideoComponentView.h"
#include "Application/Components/Media/VideoPlayer.h"
#include "Application/Components/Media/VideoSurface.h"
#include "Application/Components/Media/YouTubeStreamExtractor.h"
#include "Application/Extensions/ScreenGeometry.h"
#include "Application/UI/FirstPaint.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/EventLoopWaiting.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"
#include "Platform/Session/DisplaySleepInhibition.h"
#include "RequestManagers/tests/LoopbackServer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMainWindow>
#include <QMediaPlayer>
#include <QTimer>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using ComponentViews::Video;
using test::waitFor;

config::VideoComponent videoItem(const std::string& address) {
    config::VideoComponent item;
    item.url->setValue(*Url::parse(address));
    return item;
}

// Loads the view before handing it back, so anything load() depends on, such as a paint hold or a
// log recorder, has to be set up before the call. The widget application comes first because Qt
// allows no widget without one. The Vimeo address points at the local machine by default, and {id}
// in it is replaced by the video's number.
std::unique_ptr<Video> makeVideo(config::VideoComponent item,
                                 std::string vimeoConfigURL = "http://127.0.0.1:9/{id}") {
    test::widgetApplication();
    auto view = std::make_unique<Video>(std::move(item), ContentManager::shared(),
                                        test::unloadedConfiguration(), Video::Extraction{vimeoConfigURL});
    view->load();
    return view;
}

// The whole address is searched for the name, not just the host, and with case respected:
// "from=youtube.com" in a Vimeo link makes it YouTube, and "VIMEO.COM" counts as direct.
TEST(VideoComponentView, TellsTheSourceByTheSitesName) {
    const std::vector<std::pair<std::string, Video::Source>> rows{
        {"https://www.youtube.com/watch?v=abc", Video::Source::youTube},
        {"https://vimeo.com/76979871", Video::Source::vimeo},
        {"https://player.vimeo.com/video/1", Video::Source::vimeo},
        // Both names: YouTube is tested first.
        {"https://vimeo.com/1?from=youtube.com", Video::Source::youTube},
        // The short-link domain holds neither name.
        {"https://youtu.be/abc", Video::Source::direct},
        {"file:///opt/media/welcome.mp4", Video::Source::direct},
        {"https://VIMEO.COM/1", Video::Source::direct},
    };
    for (const auto& [address, source] : rows) {
        EXPECT_EQ(Video::sourceOf(address), source) << address;
    }
}

// The item sets only its address and the muting, so the 200 high picture, the kept aspect ratio,
// the visible controls and the mouse handling are defaults.
TEST(VideoComponentView, PlaysADirectAddressAsConfigured) {
    auto item = videoItem("file:///nonexistent/welcome.mp4");
    item.isMuted->setValue(true);
    auto view = makeVideo(item);
    EXPECT_EQ(view->playerView()->objectName(), QStringLiteral("video"));
    EXPECT_EQ(view->player()->source(), QUrl(QStringLiteral("file:///nonexistent/welcome.mp4")));
    EXPECT_TRUE(view->audioOutput()->isMuted());
    EXPECT_EQ(view->playerView()->height(), 200);
    EXPECT_FALSE(view->shouldFillSpace());
    EXPECT_EQ(view->playerView()->aspectRatioMode(), Qt::KeepAspectRatio);
    EXPECT_FALSE(view->controls()->isHidden());
    EXPECT_FALSE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    view->pauseMedia();
    EXPECT_TRUE(view->isPaused());
}

// Made while the window has not painted yet, the view waits for it to start its media back end,
// then plays what it was given meanwhile.
TEST(VideoComponentView, StartsItsPlayerOnceTheWindowHasPainted) {
    test::widgetApplication();
    QWidget window;
    window.resize(320, 240);
    // Placed before makeVideo(), whose load() then finds the hold and makes no player.
    FirstPaint::holdUntilPaintOf(window);
    auto item = videoItem("file:///nonexistent/welcome.mp4");
    item.isMuted->setValue(true);
    auto view = makeVideo(item);
    view->setParent(&window);
    EXPECT_EQ(view->player(), nullptr);
    // With no player yet the view keeps the wish itself: paused, then toggled back, it ends up not
    // paused.
    view->pauseMedia();
    view->toggleCarouselPlayback();
    EXPECT_FALSE(view->isPaused());

    window.show();
    ASSERT_TRUE(waitFor([&] { return view->player() != nullptr; }, std::chrono::seconds(2)));
    EXPECT_EQ(view->player()->source(), QUrl(QStringLiteral("file:///nonexistent/welcome.mp4")));
    EXPECT_TRUE(view->audioOutput()->isMuted());
    view->setParent(nullptr);
}

// The player's pictures reach the surface, which draws them in place of its black.
TEST(VideoComponentView, ShowsThePlayersPicturesOnItsSurface) {
    auto view = makeVideo(videoItem("file:///nonexistent/welcome.mp4"));
    ASSERT_NE(view->player(), nullptr);
    auto* surface = view->playerView();
    // A square surface for a square 4 × 4 frame: the picture fills it with its aspect kept, so the
    // centre lies in the picture.
    surface->setFixedSize(40, 40);
    const QPoint centre(20, 20);
    EXPECT_EQ(surface->grab().toImage().pixelColor(centre), QColor(Qt::black)) << "black before a picture";

    QVideoFrame frame(QVideoFrameFormat(QSize(4, 4), QVideoFrameFormat::Format_RGBA8888));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int row = 0; row < 4; ++row) {
        // A row may be longer than its 4 × 4 = 16 bytes of pixels, so each one is found by the
        // frame's own stride.
        uchar* line = frame.bits(0) + row * frame.bytesPerLine(0);
        for (int column = 0; column < 4; ++column) {
            const uchar red[] = {255, 0, 0, 255};
            std::copy(std::begin(red), std::end(red), line + column * 4);
        }
    }
    frame.unmap();
    ASSERT_NE(view->player()->videoSink(), nullptr);
    // The frame is put into the player's own sink, so the path to the surface is tested without a
    // file to decode.
    view->player()->videoSink()->setVideoFrame(frame);
    EXPECT_EQ(surface->grab().toImage().pixelColor(centre), QColor(Qt::red));
}

// The application's window holds the first slide's video player until it has painted once.
TEST(VideoComponentView, TheWindowsFirstSlidePaintsBeforeItsVideoStartsItsPlayer) {
    test::widgetApplication();
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>Window</key><dict><key>OnScreen</key><string>Simple</string></dict>"
        "<key>Slides</key><array><dict><key>Containers</key><array><dict><key>Components</key><array>"
        "<dict><key>Type</key><string>Video</string><key>URL</key>"
        "<string>file:///nonexistent/welcome.mp4</string></dict>"
        "</array></dict></array></dict></array></dict></plist>";
    test::FileConfiguration configuration(file);
    const ScreenList screens{{{{{0, 0}, {1280, 800}}, {{0, 0}, {1280, 800}}}}, 0};
    CustomWindowAppDelegateService service(configuration, [screens] { return screens; });
    service.applicationDidFinishLaunching(AppNotification{"did"});
    ASSERT_NE(service.window(), nullptr);
    // The view's class has no meta-object of its own: it is found from its picture up.
    Video* video = nullptr;
    // Climbs from the named picture through its parents until one is a Video; with none, video
    // stays null and the assertion below stops the test.
    for (QWidget* widget = service.window()->findChild<QWidget*>(QStringLiteral("video")); widget && !video;
         widget = widget->parentWidget()) {
        video = dynamic_cast<Video*>(widget);
    }
    ASSERT_NE(video, nullptr);
    // The test runs no events itself until waitFor(), which is when the window gets to paint.
    EXPECT_EQ(video->player(), nullptr) << "no player before the window has painted";
    EXPECT_TRUE(FirstPaint::isHolding());

    ASSERT_TRUE(waitFor([&] { return video->player() != nullptr; }, std::chrono::seconds(2)));
    EXPECT_EQ(video->player()->source(), QUrl(QStringLiteral("file:///nonexistent/welcome.mp4")));
    service.window()->close();
}

// The play and pause control lies over the picture, where it can be seen and clicked.
TEST(VideoComponentView, TheControlsLieAboveThePicture) {
    auto view = makeVideo(videoItem("file:///nonexistent/welcome.mp4"));
    view->resize(300, 230);
    view->show();
    test::processPendingEvents();
    QToolButton* controls = view->controls();
    ASSERT_TRUE(controls->isVisible());
    const QPoint centre = controls->mapTo(view.get(), controls->rect().center());
    EXPECT_TRUE(view->playerView()->geometry().contains(centre)) << "over the picture";
    // childAt() gives the topmost child at the point: with the picture on top, it would not be the
    // button.
    EXPECT_EQ(view->childAt(centre), controls);
    EXPECT_FALSE(view->playerView()->testAttribute(Qt::WA_NativeWindow)) << "no window of its own above it";
    // Stacking alone does not prove that the button is drawn, so its area is searched for one
    // pixel that is not black. QRect's bottom() and right() are the last row and column inside it,
    // hence the <=.
    const QImage picture = view->grab().toImage();
    bool drawn = false;
    const QRect area(controls->mapTo(view.get(), QPoint(0, 0)), controls->size());
    for (int y = area.top(); y <= area.bottom() && !drawn; ++y) {
        for (int x = area.left(); x <= area.right() && !drawn; ++x) {
            drawn = picture.pixelColor(x, y) != QColor(Qt::black);
        }
    }
    EXPECT_TRUE(drawn) << "the control shows over the black picture";
}

// A height of 0 is taken as it is, without falling back to 200. Filling the space crops the
// picture instead of leaving bands, and hidden controls let mouse events pass through the view. A
// carousel does the same to a view whose controls are not hidden.
TEST(VideoComponentView, TakesItsHeightFillAndControlsFromTheItem) {
    auto item = videoItem("file:///nonexistent/welcome.mp4");
    item.height->setValue(0.0);
    item.shouldFillSpace->setValue(true);
    item.hideControls->setValue(true);
    auto view = makeVideo(item);
    EXPECT_EQ(view->playerView()->height(), 0);
    EXPECT_TRUE(view->shouldFillSpace());
    EXPECT_EQ(view->playerView()->aspectRatioMode(), Qt::KeepAspectRatioByExpanding);
    EXPECT_TRUE(view->controls()->isHidden());
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));

    auto shown = makeVideo(videoItem("file:///nonexistent/welcome.mp4"));
    shown->setInCarousel(true);
    EXPECT_TRUE(shown->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A variable of the item changed: the view loads its address again.
struct ReloadableVideo : Video {
    using Video::updateContent;
    using Video::Video;
};

TEST(VideoComponentView, ADirectAddressIsNotReportedForTheErrorOfTheItemBefore) {
    test::widgetApplication();
    ReloadableVideo view(videoItem("file:///nonexistent/first.mp4"), ContentManager::shared(),
                         test::unloadedConfiguration(), Video::Extraction{"http://127.0.0.1:9/{id}"});
    view.load();
    ASSERT_TRUE(waitFor([&] { return view.player()->error() != QMediaPlayer::NoError; }))
        << "the missing file fails";
    // Started after the first failure, so it holds only what the reload logs. The player still has
    // the old error at that moment, which must not be taken for a result of the new load.
    test::LogRecorder recorder;
    view.updateContent(std::string("NAME"));
    EXPECT_TRUE(recorder.entries().empty());
}

platform::DisplaySleepInhibition* displayAwakeOf(const Video& view) {
    for (QObject* child : view.children()) {
        if (auto* inhibition = dynamic_cast<platform::DisplaySleepInhibition*>(child)) {
            return inhibition;
        }
    }
    return nullptr;
}

// Qt's player stays playing on a source it cannot play, polling it and keeping the display awake.
TEST(VideoComponentView, ASourceThatCannotPlayStopsAndLetsTheDisplaySleep) {
    auto item = videoItem("file:///nonexistent/first.mp4");
    item.automaticStart->setValue(true);
    item.isMuted->setValue(true);
    auto view = makeVideo(item);
    ASSERT_NE(view->player(), nullptr);
    int starts = 0;
    // The signal comes only on a change of state, so this counts the times playing began; the
    // comparison adds 1 or 0.
    QObject::connect(
        view->player(), &QMediaPlayer::playbackStateChanged, view->player(),
        [&starts](QMediaPlayer::PlaybackState state) { starts += state == QMediaPlayer::PlayingState; });
    view->resize(300, 230);
    view->show();
    // It fails as it starts, or before, as it loads: either way it ends up stopped.
    ASSERT_TRUE(waitFor([&] {
        // Both are needed: an error alone could be seen while the player is still playing.
        return view->player()->error() != QMediaPlayer::NoError &&
               view->player()->playbackState() != QMediaPlayer::PlayingState;
    })) << "the missing file stops it";
    auto* displayAwake = displayAwakeOf(*view);
    ASSERT_NE(displayAwake, nullptr);
    EXPECT_FALSE(displayAwake->isHeld());

    // Neither a paint nor the control starts it again.
    const int startsBefore = starts;
    view->repaint();
    view->controls()->click();
    test::processPendingEvents();
    // Compared with the earlier count, not a number: the failure may have come before playing
    // began or after.
    EXPECT_EQ(starts, startsBefore);
    EXPECT_NE(view->player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_FALSE(displayAwake->isHeld());
}

// A source that failed is remembered by its address: setting the same one again does not clear the
// failure, and play(), playFromStart() and pause() then start nothing. A different address is
// tried.
TEST(VideoPlayer, AFailedSourceIsNotPlayedAgainButAnotherIs) {
    test::widgetApplication();
    ComponentViews::VideoSurface surface;
    auto player = makeVideoPlayer(surface, {});
    int starts = 0;
    QObject::connect(
        player->player(), &QMediaPlayer::playbackStateChanged, player->player(),
        [&starts](QMediaPlayer::PlaybackState state) { starts += state == QMediaPlayer::PlayingState; });
    const auto failsAfterStarting = [&](const char* address) {
        player->setSource(QUrl(QString::fromUtf8(address)));
        player->play();
        return waitFor([&] { return starts > 0 && !player->isPlaying() && player->error(); });
    };
    ASSERT_TRUE(failsAfterStarting("file:///nonexistent/first.mp4"));

    // Counts from zero again; it must still be zero for the second file, whose wait needs a start
    // of its own.
    starts = 0;
    player->setSource(QUrl(QStringLiteral("file:///nonexistent/first.mp4")));
    player->play();
    player->playFromStart();
    player->pause();
    test::processPendingEvents();
    EXPECT_EQ(starts, 0) << "the same source again";
    EXPECT_FALSE(player->isPlaying());

    EXPECT_TRUE(failsAfterStarting("file:///nonexistent/second.mp4")) << "another source is tried";
}

// An empty warning marks the row that must play. There 720p wins over 360p although it is listed
// second; with 540p and 240p alone no quality is accepted, and a body that is not JSON fails to
// parse. Both failures leave the player without a source.
TEST(VideoComponentView, PlaysTheBestVimeoStreamOrSaysWhyNot) {
    const std::string best = "http://127.0.0.1:9/720.mp4";
    const std::vector<std::pair<std::string, std::string>> rows{
        {R"({"request": {"files": {"progressive": [{"quality": "360p", "url": "http://127.0.0.1:9/360.mp4"},
            {"quality": "720p", "url": "http://127.0.0.1:9/720.mp4"}]}}})",
         ""},
        {R"({"request": {"files": {"progressive": [{"quality": "540p", "url": "http://127.0.0.1:9/540.mp4"},
            {"quality": "240p", "url": "http://127.0.0.1:9/240.mp4"}]}}})",
         "Video at 'https://vimeo.com/42' cannot be loaded: Invalid video quality found."},
        {"<html></html>", "Video at 'https://vimeo.com/42' cannot be loaded. Failed to parse Vimeo response"},
    };
    for (const auto& [body, warning] : rows) {
        api::test::LoopbackServer server([&body](const api::test::RecordedRequest&) {
            api::test::Reply reply;
            reply.body = body;
            return reply;
        });
        test::LogRecorder log;
        auto view = makeVideo(videoItem("https://vimeo.com/42"), server.url("/video/{id}/config"));
        EXPECT_TRUE(view->player()->source().isEmpty());
        if (warning.empty()) {
            EXPECT_TRUE(
                waitFor([&] { return view->player()->source() == QUrl(QString::fromStdString(best)); }));
            EXPECT_TRUE(log.entries().empty());
        } else {
            ASSERT_TRUE(waitFor([&] { return !log.entries().empty(); }));
            EXPECT_EQ(log.entries()[0], std::make_pair(platform::LogLevel::warning, warning));
            EXPECT_TRUE(view->player()->source().isEmpty());
        }
        EXPECT_EQ(server.requests().at(0).target, "/video/42/config");
    }
}

TEST(YouTubeStreamExtractor, FindsTheLiveStreamsOfAPage) {
    const std::string page =
        R"(<script>var ytInitialPlayerResponse = {"streamingData": {"hlsManifestUrl": "https:\/\/manifest.example\/api\/live\/index.m3u8?a=1\u0026b=2"}};
        var again = {"hlsManifestUrl":"https://manifest.example/api/live/index.m3u8?a=1&b=2", "other": {"hlsManifestUrl": 3}};</script>)";
    const auto streams = liveStreamsInPage(page);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].url.absoluteString(), "https://manifest.example/api/live/index.m3u8?a=1&b=2");
    EXPECT_TRUE(liveStreamsInPage("<html>no player here</html>").empty());

    api::test::LoopbackServer server([&page](const api::test::RecordedRequest&) {
        api::test::Reply reply;
        reply.body = page;
        return reply;
    });
    // 99 marks a failed extraction, a count the page cannot give. wait_for() runs no event loop,
    // so the callback has to come during the call or from another thread, and the promise carries
    // its result across.
    std::promise<std::size_t> found;
    extractYouTubeLiveStreams(*Url::parse(server.url("/watch?v=abc")), [&found](auto result) {
        const auto* list = std::get_if<std::vector<YouTubeStream>>(&result);
        found.set_value(list ? list->size() : 99);
    });
    auto future = found.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(future.get(), 1u);
    EXPECT_EQ(server.requests().at(0).target, "/watch?v=abc");
}

} // namespace
} // namespace vestril::app

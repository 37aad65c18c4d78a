/*
 * Checks the Vimeo extractor from outside: a loopback server plays the configuration service, and
 * what the callback delivers is flattened into one string and compared with the expected text. A
 * test that expects an answer builds a server whose handler picks the reply, points the settings
 * at it, hands over the callback of an Outcome and waits on that outcome before looking at the
 * recorded requests. The wait matters, as the callback comes on another thread. Unusable
 * identifiers are reported during the call itself, so that test collects them in a plain local.
 */
#include "Application/Components/Media/VimeoVideoExtractor.h"
#include "RequestManagers/tests/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

using api::test::LoopbackServer;
using api::test::RecordedRequest;
using api::test::Reply;
using Case = VimeoExtractionError::Case;

// Writes whichever of the two is present: a callback with both gives both texts, one with neither
// gives an empty string, and so neither passes for a plain video or a plain error. Qualities come
// out in the containers' own iteration order, which the expected strings rely on.
std::string describe(const std::optional<VimeoVideo>& video,
                     const std::optional<VimeoExtractionError>& error) {
    std::string text;
    if (error) {
        text += "error " + std::to_string(error->code()) + ": " + error->localizedDescription() + " / " +
                error->localizedFailureReason();
    }
    if (video) {
        text += "title '" + video->title + "'";
        for (const auto& [quality, url] : video->thumbnailURL) {
            // Qualified, because the local string hides the function of the same name.
            text += " thumb " + std::string(app::text(quality)) + "=" + url.absoluteString();
        }
        for (const auto& [quality, url] : video->videoURL) {
            text += " " + std::string(app::text(quality)) + "=" + url.absoluteString();
        }
    }
    return text;
}

// Collects the one callback of an extraction, and notices a second one.
struct Outcome {
    std::promise<std::string> promise;
    // Must stay below the promise: members are initialised in the order of their declaration.
    std::future<std::string> future = promise.get_future();
    std::mutex mutex;
    int calls = 0;
    // Written before the promise is fulfilled, so a test may read it without the lock once wait()
    // has returned the callback's text.
    std::thread::id thread;

    // The callback keeps a bare pointer to this outcome, which therefore must stay where it is
    // until the callback has run.
    VimeoVideoExtractor::Completion completion() {
        return [this](std::optional<VimeoVideo> video, std::optional<VimeoExtractionError> error) {
            {
                const std::lock_guard lock(mutex);
                // Only the first call goes on, since fulfilling the same promise twice would
                // throw.
                if (++calls != 1) {
                    return;
                }
                thread = std::this_thread::get_id();
            }
            // Last: once the value is set the waiting test may end and destroy this outcome.
            promise.set_value(describe(video, error));
        };
    }
    // A callback that never comes ends as a text mismatch after ten seconds instead of hanging the
    // run. Call it once per outcome: get() leaves the future without a state.
    std::string wait() {
        if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            return "no callback";
        }
        return future.get();
    }
};

VimeoVideoExtractor::Settings settingsFor(const LoopbackServer& server) {
    VimeoVideoExtractor::Settings settings;
    // The placeholder goes to the extractor unfilled, which puts the video id there: 42 leads to
    // /video/42/config.
    settings.configURL = server.url("/video/{id}/config");
    return settings;
}

Reply answering(std::string body, int status = 200) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Takes each quality to its text and back, so two qualities sharing a text would fail. Parsing is
// case-sensitive, and a text without a case gives nullopt, not the unknown quality; only the text
// "unknown" itself reads as that.
TEST(VimeoVideoQualities, ReadTheirTextsExactly) {
    for (auto quality :
         {VimeoVideoQuality::quality360p, VimeoVideoQuality::quality540p, VimeoVideoQuality::quality640p,
          VimeoVideoQuality::quality720p, VimeoVideoQuality::quality960p, VimeoVideoQuality::quality1080p,
          VimeoVideoQuality::qualityUnknown}) {
        EXPECT_EQ(vimeoVideoQuality(text(quality)), quality);
    }
    for (auto quality : {VimeoThumbnailQuality::quality640, VimeoThumbnailQuality::quality960,
                         VimeoThumbnailQuality::quality1280, VimeoThumbnailQuality::qualityBase,
                         VimeoThumbnailQuality::qualityUnknown}) {
        EXPECT_EQ(vimeoThumbnailQuality(text(quality)), quality);
    }
    EXPECT_EQ(text(VimeoVideoQuality::quality1080p), "1080p");
    EXPECT_EQ(text(VimeoVideoQuality::qualityUnknown), "unknown");
    EXPECT_EQ(text(VimeoThumbnailQuality::qualityBase), "base");
    EXPECT_EQ(vimeoVideoQuality("240p"), std::nullopt);
    EXPECT_EQ(vimeoVideoQuality("1080P"), std::nullopt);
    EXPECT_EQ(vimeoThumbnailQuality("Base"), std::nullopt);
}

// Codes alone do not tell the cases apart: 0 and 3 each stand for two of them, which differ in the
// reason for 0 and in the description for 3. The texts are compared letter by letter, so changing
// one in the extractor means changing it here too.
TEST(VimeoExtractionErrors, CarryTheirCodesAndTexts) {
    struct Row {
        Case errorCase;
        int code;
        std::string description;
        std::string reason;
    };
    const std::vector<Row> rows{
        {Case::unparsableVideoId, 0, "Invalid video id", "Failed to parse the video id"},
        {Case::invalidVideoId, 0, "Invalid video id", "Invalid video id"},
        {Case::invalidConfigurationAddress, 1, "Failed to retrieve video URL",
         "Failed to retrieve video URL"},
        {Case::noData, 2, "Invalid response", "Invalid response from Vimeo"},
        {Case::unparsableResponse, 3, "Failed to parse Vimeo response", "Failed to parse Vimeo response"},
        {Case::responseNotObject, 3, "Invalid response", "Failed to parse Vimeo response"},
        {Case::noProgressiveStreams, 4, "Failed to retrive mp4 video url", "Failed to retrive mp4 video url"},
        {Case::noStreamAddress, 5, "Failed to retrive mp4 video url", "Failed to retrive mp4 video url"},
    };
    for (const auto& row : rows) {
        const VimeoExtractionError error(row.errorCase);
        EXPECT_EQ(error.code(), row.code) << row.description;
        EXPECT_EQ(error.localizedDescription(), row.description);
        EXPECT_EQ(error.localizedFailureReason(), row.reason);
    }
    EXPECT_EQ(VimeoExtractionError::domain, "com.corvane.vestril.VimeoVideoExtractor");
    // A transport error keeps the code and text it came with instead of taking them from a case.
    const VimeoExtractionError transport(api::TransportError{7, "Could not connect to server"});
    EXPECT_EQ(transport.code(), 7);
    EXPECT_EQ(transport.localizedDescription(), "Could not connect to server");
}

TEST(VimeoVideoExtractor, ReadsTheVideoOfEachAnswer) {
    // Each odd entry shows one rule. The thumbnail key "1280x720" names no case and lands under
    // unknown, while the numeric address of 960 is dropped. Of the two 720p streams the later one
    // wins. Streams with a numeric address, without a quality or with text that is no address are
    // left out.
    const std::string full = R"({"video": {"title": "Welcome", "thumbs": {"640": "https://i.example/640.jpg",
        "base": "https://i.example/base", "1280x720": "https://i.example/other", "960": 12}},
        "request": {"files": {"progressive": [
            {"quality": "360p", "url": "https://v.example/360.mp4"},
            {"quality": "720p", "url": "https://v.example/first720.mp4"},
            {"quality": "720p", "url": "https://v.example/second720.mp4"},
            {"quality": "1080p", "url": 5},
            {"url": "https://v.example/noquality.mp4"},
            {"quality": "540p", "url": "not an address"}]}}})";
    // Pairs of response body and expected description. Codes 4 and 5 part on the progressive list:
    // absent or not a list gives 4, whereas a list that is there but leads to no address, even
    // through HLS, gives 5. The HLS fallback files its one address under both 1080p and unknown. A
    // missing title becomes an empty one.
    const std::vector<std::pair<std::string, std::string>> rows{
        {full, "title 'Welcome' thumb 640=https://i.example/640.jpg thumb base=https://i.example/base thumb "
               "unknown=https://i.example/other 360p=https://v.example/360.mp4 "
               "720p=https://v.example/second720.mp4"},
        // Streams whose qualities name no case are still streams.
        {R"({"request": {"files": {"progressive": [{"quality": "240p", "url": "https://v.example/240.mp4"}]}}})",
         "title '' unknown=https://v.example/240.mp4"},
        // An empty list falls back to the first CDN of the HLS list.
        {R"({"request": {"files": {"progressive": [], "hls": {"cdns": {"akfire": {"url": "https://h.example/a.m3u8"},
            "fastly": {"url": "https://h.example/f.m3u8"}}}}}})",
         "title '' 1080p=https://h.example/a.m3u8 unknown=https://h.example/a.m3u8"},
        {R"({"request": {"files": {"progressive": [], "hls": {"cdns": {"akfire": {"url": 3}}}}}})",
         "error 5: Failed to retrive mp4 video url / Failed to retrive mp4 video url"},
        {R"({"request": {"files": {"progressive": []}}})",
         "error 5: Failed to retrive mp4 video url / Failed to retrive mp4 video url"},
        // Without the progressive list, an HLS list does not help.
        {R"({"request": {"files": {"hls": {"cdns": {"akfire": {"url": "https://h.example/a.m3u8"}}}}}})",
         "error 4: Failed to retrive mp4 video url / Failed to retrive mp4 video url"},
        {R"({"request": {"files": {"progressive": "none"}}})",
         "error 4: Failed to retrive mp4 video url / Failed to retrive mp4 video url"},
        {"<html><body>Not found</body></html>",
         "error 3: Failed to parse Vimeo response / Failed to parse Vimeo response"},
        {"", "error 3: Failed to parse Vimeo response / Failed to parse Vimeo response"},
        {"[1, 2]", "error 3: Invalid response / Failed to parse Vimeo response"},
    };
    for (const auto& [body, expected] : rows) {
        // Every row is answered with status 404, also those that yield a video: the body decides
        // the result, not the status. A new server per row keeps the request count below to that
        // row.
        LoopbackServer server([&body](const RecordedRequest&) { return answering(body, 404); });
        Outcome outcome;
        // The returned extractor is dropped at once, so the callback has to come without the
        // caller holding on to it.
        VimeoVideoExtractor::extract(*Url::parse("https://vimeo.com/76979871"), outcome.completion(),
                                     settingsFor(server));
        EXPECT_EQ(outcome.wait(), expected) << body;
        // Stops the test here if nothing was recorded, as the next lines index the first request.
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].method, "GET");
        EXPECT_EQ(server.requests()[0].target, "/video/76979871/config");
        EXPECT_NE(outcome.thread, std::this_thread::get_id());
    }
}

TEST(VimeoVideoExtractor, TakesTheLastPathComponentAsIdentifier) {
    LoopbackServer server([](const RecordedRequest&) { return answering("{}"); });
    Outcome outcome;
    // The trailing slash adds no component, so the identifier is a1b2c3 and not the 123 before it.
    // The empty object in the answer has no progressive list, hence code 4; what counts here is
    // the requested path.
    const auto extractor =
        VimeoVideoExtractor::extract(*Url::parse("https://vimeo.com/channels/staff/123/a1b2c3/"),
                                     outcome.completion(), settingsFor(server));
    EXPECT_EQ(outcome.wait(), "error 4: Failed to retrive mp4 video url / Failed to retrive mp4 video url");
    EXPECT_EQ(server.requests().at(0).target, "/video/a1b2c3/config");
    EXPECT_EQ(extractor->videoId(), "a1b2c3");
}

TEST(VimeoVideoExtractor, ReportsAnUnusableIdentifierBeforeReturningWithoutARequest) {
    // Would answer any request; it is here to show that none comes.
    LoopbackServer server([](const RecordedRequest&) { return answering("{}"); });
    // Rows hold functions because the identifier arrives in two ways, taken from an address or
    // given as text. An address without a path component fails as unparsable, and an empty text as
    // invalid. "12 34" gets past those checks and fails only when the configuration address is
    // built, which is code 1.
    const std::vector<std::pair<std::function<void(VimeoVideoExtractor::Completion)>, std::string>> rows{
        {[&](auto completion) {
             VimeoVideoExtractor::extract(*Url::parse("https://vimeo.com/"), completion, settingsFor(server));
         },
         "error 0: Invalid video id / Failed to parse the video id"},
        {[&](auto completion) {
             VimeoVideoExtractor::extract(*Url::parse("https://vimeo.com"), completion, settingsFor(server));
         },
         "error 0: Invalid video id / Failed to parse the video id"},
        {[&](auto completion) {
             VimeoVideoExtractor::extract(std::string(), completion, settingsFor(server));
         },
         "error 0: Invalid video id / Invalid video id"},
        // An identifier that cannot stand in an address.
        {[&](auto completion) { VimeoVideoExtractor::extract("12 34", completion, settingsFor(server)); },
         "error 1: Failed to retrieve video URL / Failed to retrieve video URL"},
    };
    for (const auto& [start, expected] : rows) {
        // No lock and no waiting: a callback that came after the call returned would leave this
        // empty and fail the comparison.
        std::optional<std::string> result;
        start([&result](std::optional<VimeoVideo> video, std::optional<VimeoExtractionError> error) {
            result = describe(video, error);
        });
        EXPECT_EQ(result, expected);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(VimeoVideoExtractor, PassesTheTransportErrorOn) {
    std::string configURL;
    {
        // Started only to get hold of a port; the server is gone at the end of the block, so
        // nothing answers there when the request goes out.
        LoopbackServer server([](const RecordedRequest&) { return answering("{}"); });
        configURL = server.url("/video/{id}/config");
    }
    Outcome outcome;
    VimeoVideoExtractor::extract("42", outcome.completion(), {configURL, nullptr});
    // The HTTP client's own code and text: no connection.
    const std::string result = outcome.wait();
    // Searching backwards from position 0 matches at the very start only, which makes this a
    // prefix test. The words after the code belong to the HTTP client and are left open.
    EXPECT_EQ(result.rfind("error 7: ", 0), 0u) << result;
    EXPECT_EQ(result.find("Failed to retrieve"), std::string::npos) << result;
}

TEST(VimeoVideoExtractor, WithoutCallbackSendsNothing) {
    LoopbackServer server([](const RecordedRequest&) { return answering("{}"); });
    // Has to begin before the call, as the message is written while it runs. The captured output
    // is compared whole, so any further line would fail the test.
    testing::internal::CaptureStdout();
    VimeoVideoExtractor::extract("42", nullptr, settingsFor(server));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Invalid completion handler\n");
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace vestril::app

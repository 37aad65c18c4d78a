#pragma once

#include "Foundation/Url.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vestril::api {
class URLSessionProtocol;
}

namespace vestril::app {

// One stream of a YouTube video; live (HLS) streams are the only kind found.
struct YouTubeStream {
    enum class Type { hls };
    Url url;
    Type type = Type::hls;
};

// Why no stream list could be had: the page could not be fetched.
struct YouTubeExtractionError {
    std::string description;
};

using YouTubeStreamsCompletion =
    std::function<void(std::variant<std::vector<YouTubeStream>, YouTubeExtractionError>)>;

// The live streams of a YouTube page, found in the page itself (no extraction service, no sign-in).
// The completion runs on the HTTP client's thread.
void extractYouTubeLiveStreams(const Url& page, YouTubeStreamsCompletion completion,
                               std::shared_ptr<api::URLSessionProtocol> session = nullptr);

// The HLS manifest addresses a page's player data names, in page order, each once.
std::vector<YouTubeStream> liveStreamsInPage(std::string_view page);

} // namespace vestril::app

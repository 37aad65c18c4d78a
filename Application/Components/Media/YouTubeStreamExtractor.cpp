/*
 * Finds live stream addresses in a YouTube page by searching its text for a key, without parsing
 * the page as a whole. extractYouTubeLiveStreams() fetches the page and hands its text to
 * liveStreamsInPage(), which decodes the JSON string behind each key with jsonStringAt(). A page
 * without such a key gives an empty list, which is a success; an error means that the fetch gave
 * no data.
 */
#include "Application/Components/Media/YouTubeStreamExtractor.h"

#include "RequestManagers/CurlSession.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vestril::app {

namespace {

constexpr std::string_view manifestKey = "\"hlsManifestUrl\":";

// The JSON text that starts at the position (a quoted string), decoded; none when it is not one.
std::optional<std::string> jsonStringAt(std::string_view page, std::size_t position) {
    while (position < page.size() && page[position] == ' ') {
        ++position;
    }
    if (position >= page.size() || page[position] != '"') {
        return std::nullopt;
    }
    std::size_t end = position + 1;
    while (end < page.size() && page[end] != '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string. The step may pass the end of the page, which the check below treats as an
        // unclosed string.
        end += page[end] == '\\' ? 2 : 1;
    }
    if (end >= page.size()) {
        return std::nullopt;
    }
    const auto value = nlohmann::json::parse(page.substr(position, end - position + 1), nullptr, false);
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

} // namespace

std::vector<YouTubeStream> liveStreamsInPage(std::string_view page) {
    std::vector<YouTubeStream> streams;
    for (auto found = page.find(manifestKey); found != std::string_view::npos;
         found = page.find(manifestKey, found + manifestKey.size())) {
        const auto text = jsonStringAt(page, found + manifestKey.size());
        if (!text) {
            continue;
        }
        auto url = Url::parse(*text);
        if (!url || !url->hasScheme()) {
            continue;
        }
        // A linear search drops repeated addresses and keeps the order of their first appearance.
        if (std::none_of(streams.begin(), streams.end(),
                         [&](const YouTubeStream& stream) { return stream.url == *url; })) {
            streams.push_back({std::move(*url), YouTubeStream::Type::hls});
        }
    }
    return streams;
}

void extractYouTubeLiveStreams(const Url& page, YouTubeStreamsCompletion completion,
                               std::shared_ptr<api::URLSessionProtocol> session) {
    if (!session) {
        session = api::CurlSession::shared();
    }
    api::URLRequest request;
    request.url = page.absoluteString();
    auto task = session->dataTask(
        std::move(request),
        [completion = std::move(completion)](std::optional<api::Data> data, std::optional<api::HTTPResponse>,
                                             std::optional<api::TransportError> error) {
            if (error || !data) {
                // A transport error's message wins; "no data" is used when there was neither error
                // nor data.
                completion(YouTubeExtractionError{error ? error->message : std::string("no data")});
                return;
            }
            completion(liveStreamsInPage(*data));
        });
    task->resume();
}

} // namespace vestril::app

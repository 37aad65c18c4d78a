/*
 * Finds the streams of a Vimeo video by fetching its player configuration and reading the JSON.
 * Both extract() overloads end in fetchConfiguration(), which checks its input, sends the request
 * and passes the answer's data to handleAnswer(). That method fills a VimeoVideo from the document
 * and calls the completion with either the video or an error. Thumbnails and title are optional,
 * but a video without a stream address counts as a failure.
 */
#include "Application/Components/Media/VimeoVideoExtractor.h"

#include "RequestManagers/CurlSession.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vestril::app {

namespace {

using Json = nlohmann::ordered_json;

// The value at a dotted key path, each dot descending into an object; none when a step is missing.
const Json* valueAt(const Json& document, std::string_view keyPath) {
    // Walks down by pointer without copying. For "video.title" the first pass looks up "video" and
    // cuts it off the path, and the second looks up "title", finds no further dot and returns that
    // value.
    const Json* value = &document;
    while (true) {
        const auto dot = keyPath.find('.');
        // Without a dot left, the count is npos and substr takes the whole remaining path.
        const std::string key(keyPath.substr(0, dot));
        if (!value->is_object()) {
            return nullptr;
        }
        const auto found = value->find(key);
        if (found == value->end()) {
            return nullptr;
        }
        value = &*found;
        if (dot == std::string_view::npos) {
            return value;
        }
        keyPath.remove_prefix(dot + 1);
    }
}

// Stores the address under the key, or removes the key when the text is no address.
template <class Map, class Key> void storeAddress(Map& map, Key key, const std::string& text) {
    if (auto url = Url::parse(text)) {
        map.insert_or_assign(key, std::move(*url));
    } else {
        map.erase(key);
    }
}

// Names without a row in the quality table all land under qualityUnknown, where a later entry
// replaces an earlier one, or removes it if its address does not parse.
void readThumbnails(const Json& document, VimeoVideo& video) {
    const Json* thumbs = valueAt(document, "video.thumbs");
    if (!thumbs || !thumbs->is_object()) {
        return;
    }
    for (const auto& [name, value] : thumbs->items()) {
        if (value.is_string()) {
            const auto quality = vimeoThumbnailQuality(name).value_or(VimeoThumbnailQuality::qualityUnknown);
            storeAddress(video.thumbnailURL, quality, value.get<std::string>());
        }
    }
}

// The HLS address of the first CDN, stored as the best quality and as an unknown one.
void readHlsFallback(const Json& document, VimeoVideo& video) {
    const Json* cdns = valueAt(document, "request.files.hls.cdns");
    if (!cdns || !cdns->is_object() || cdns->empty()) {
        return;
    }
    // ordered_json keeps the members in document order, so this is the CDN listed first; the plain
    // json type would give the first by name.
    const Json& first = cdns->begin().value();
    if (!first.is_object()) {
        return;
    }
    const auto url = first.find("url");
    if (url == first.end() || !url->is_string()) {
        return;
    }
    storeAddress(video.videoURL, VimeoVideoQuality::quality1080p, url->get<std::string>());
    storeAddress(video.videoURL, VimeoVideoQuality::qualityUnknown, url->get<std::string>());
}

std::string replacingAll(std::string text, std::string_view pattern, std::string_view replacement) {
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // pattern is not expanded again and the loop ends.
    for (auto position = text.find(pattern); position != std::string::npos;
         position = text.find(pattern, position + replacement.size())) {
        text.replace(position, pattern.size(), replacement);
    }
    return text;
}

} // namespace

// "/video/123/" loses its trailing slash and gives "123"; "/" becomes empty and gives an empty
// text, which extract() reports as unparsableVideoId.
std::string lastPathComponent(const Url& url) {
    std::string path = url.path();
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

VimeoVideoExtractor::VimeoVideoExtractor(std::string videoId, Completion completion, Settings settings)
    : m_videoId(std::move(videoId)), m_completion(std::move(completion)), m_settings(std::move(settings)) {}

std::shared_ptr<VimeoVideoExtractor> VimeoVideoExtractor::extract(const Url& url, Completion completion,
                                                                  Settings settings) {
    std::string videoId = lastPathComponent(url);
    if (videoId.empty()) {
        if (completion) {
            completion(std::nullopt, VimeoExtractionError::Case::unparsableVideoId);
        }
        return nullptr;
    }
    return extract(std::move(videoId), std::move(completion), std::move(settings));
}

std::shared_ptr<VimeoVideoExtractor> VimeoVideoExtractor::extract(std::string videoId, Completion completion,
                                                                  Settings settings) {
    // The constructor is private, so make_shared cannot reach it. The shared_ptr must own the
    // object before fetchConfiguration() runs, as that calls shared_from_this().
    std::shared_ptr<VimeoVideoExtractor> extractor(
        new VimeoVideoExtractor(std::move(videoId), std::move(completion), std::move(settings)));
    extractor->fetchConfiguration();
    return extractor;
}

void VimeoVideoExtractor::fetchConfiguration() {
    if (!m_completion) {
        std::puts("ERROR: Invalid completion handler");
        std::fflush(stdout);
        return;
    }
    if (m_videoId.empty()) {
        m_completion(std::nullopt, VimeoExtractionError::Case::invalidVideoId);
        return;
    }
    // An address without a scheme is refused here, before a request is made, and reported within
    // this call.
    const auto address = Url::parse(replacingAll(m_settings.configURL, "{id}", m_videoId));
    if (!address || !address->hasScheme()) {
        m_completion(std::nullopt, VimeoExtractionError::Case::invalidConfigurationAddress);
        return;
    }
    api::URLRequest request;
    request.url = address->absoluteString();
    request.timeout = std::chrono::seconds(60);
    const std::shared_ptr<api::URLSessionProtocol> session =
        m_settings.session ? m_settings.session : api::CurlSession::shared();
    // The task holds the extraction until it has answered.
    auto task = session->dataTask(
        std::move(request),
        [self = shared_from_this()](std::optional<api::Data> data, std::optional<api::HTTPResponse>,
                                    std::optional<api::TransportError> error) {
            // The error is looked at first, so data that came along with a transport error is not
            // parsed.
            if (error) {
                self->m_completion(std::nullopt, VimeoExtractionError(std::move(*error)));
                return;
            }
            handleAnswer(data, self->m_completion);
        });
    task->resume();
}

void VimeoVideoExtractor::handleAnswer(const std::optional<std::string>& data, const Completion& completion) {
    if (!data) {
        completion(std::nullopt, VimeoExtractionError::Case::noData);
        return;
    }
    // No parser callback and no exceptions: malformed text yields a discarded value, tested next.
    Json document = Json::parse(*data, nullptr, false);
    if (document.is_discarded()) {
        completion(std::nullopt, VimeoExtractionError::Case::unparsableResponse);
        return;
    }
    if (!document.is_object()) {
        completion(std::nullopt, VimeoExtractionError::Case::responseNotObject);
        return;
    }
    VimeoVideo video;
    // A missing title, or one that is not a string, leaves the title empty and does not fail the
    // extraction.
    if (const Json* title = valueAt(document, "video.title"); title && title->is_string()) {
        video.title = title->get<std::string>();
    }
    readThumbnails(document, video);
    // One element that is not an object rejects the whole list. An empty array passes, since
    // all_of holds for no elements, and leads to the HLS fallback below.
    const Json* progressive = valueAt(document, "request.files.progressive");
    if (!progressive || !progressive->is_array() ||
        !std::all_of(progressive->begin(), progressive->end(),
                     [](const Json& element) { return element.is_object(); })) {
        completion(std::nullopt, VimeoExtractionError::Case::noProgressiveStreams);
        return;
    }
    for (const Json& stream : *progressive) {
        const auto quality = stream.find("quality");
        const auto url = stream.find("url");
        // An incomplete stream is passed over without failing the others.
        if (quality == stream.end() || url == stream.end() || !quality->is_string() || !url->is_string()) {
            continue;
        }
        // Streams of one quality share a key, so the last one decides: it replaces the earlier
        // address, or removes it if its own does not parse. Unlisted quality names share
        // qualityUnknown in the same way.
        storeAddress(
            video.videoURL,
            vimeoVideoQuality(quality->get<std::string>()).value_or(VimeoVideoQuality::qualityUnknown),
            url->get<std::string>());
    }
    // The fallback depends on the list being empty, not on what was stored: a list whose streams
    // were all unusable goes on to noStreamAddress.
    if (progressive->empty()) {
        readHlsFallback(document, video);
    }
    if (video.videoURL.empty()) {
        completion(std::nullopt, VimeoExtractionError::Case::noStreamAddress);
        return;
    }
    completion(std::move(video), std::nullopt);
}

} // namespace vestril::app

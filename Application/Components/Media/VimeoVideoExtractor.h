#pragma once

#include "Application/Components/Media/VimeoVideo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vestril::api {
class URLSessionProtocol;
}

namespace vestril::app {

// Where an extraction asks, and through which HTTP client.
struct VimeoExtractorSettings {
    // The address of the player configuration; every "{id}" stands for the video's identifier.
    std::string configURL = "https://player.vimeo.com/video/{id}/config";
    // None: the process's shared HTTP client.
    std::shared_ptr<api::URLSessionProtocol> session;
};

// One extraction of the streams of a Vimeo video: the identifier taken from the page address, the
// player configuration asked for it, and the title, thumbnails and streams read from the answer.
// The callback is called once: with a video that has at least one stream, or with an error. An
// empty identifier is reported before the extraction is made; otherwise the callback runs on the
// HTTP client's thread. The extraction keeps itself alive while its request runs.
class VimeoVideoExtractor : public std::enable_shared_from_this<VimeoVideoExtractor> {
public:
    using Completion = std::function<void(std::optional<VimeoVideo>, std::optional<VimeoExtractionError>)>;

    using Settings = VimeoExtractorSettings;

    // From a video page address: the identifier is its last path component.
    static std::shared_ptr<VimeoVideoExtractor> extract(const Url& url, Completion completion,
                                                        Settings settings = {});
    static std::shared_ptr<VimeoVideoExtractor> extract(std::string videoId, Completion completion,
                                                        Settings settings = {});

    const std::string& videoId() const { return m_videoId; }
    const std::string& configURL() const { return m_settings.configURL; }

    // Sends the configuration request; reports only through the callback.
    void fetchConfiguration();

    // What the extraction gives for an answer: the parse of the player configuration.
    static void handleAnswer(const std::optional<std::string>& data, const Completion& completion);

private:
    VimeoVideoExtractor(std::string videoId, Completion completion, Settings settings);

    std::string m_videoId;
    Completion m_completion;
    Settings m_settings;
};

// The last component of the address's path, trailing slashes aside; empty for the site's root.
std::string lastPathComponent(const Url& url);

} // namespace vestril::app

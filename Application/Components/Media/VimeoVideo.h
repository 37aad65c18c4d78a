#pragma once

#include "Foundation/Url.h"
#include "RequestManagers/RequestError.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vestril::app {

// The quality of one stream of a Vimeo video, as the player configuration names it.
enum class VimeoVideoQuality {
    quality360p,
    quality540p,
    quality640p,
    quality720p,
    quality960p,
    quality1080p,
    qualityUnknown
};

// The width class of one thumbnail of a Vimeo video.
enum class VimeoThumbnailQuality { quality640, quality960, quality1280, qualityBase, qualityUnknown };

std::string_view text(VimeoVideoQuality quality);
std::string_view text(VimeoThumbnailQuality quality);
// Exact, case-sensitive; none for a text that names no case.
std::optional<VimeoVideoQuality> vimeoVideoQuality(std::string_view text);
std::optional<VimeoThumbnailQuality> vimeoThumbnailQuality(std::string_view text);

// What an extraction found: the title, the thumbnails by width and the streams by quality.
struct VimeoVideo {
    std::string title;
    std::map<VimeoThumbnailQuality, Url> thumbnailURL;
    std::map<VimeoVideoQuality, Url> videoURL;
};

// Why an extraction failed: one of its own cases, or the transport error of its request as the
// HTTP client reported it.
class VimeoExtractionError {
public:
    enum class Case {
        unparsableVideoId,
        invalidVideoId,
        invalidConfigurationAddress,
        noData,
        unparsableResponse,
        responseNotObject,
        noProgressiveStreams,
        noStreamAddress,
    };

    static constexpr std::string_view domain = "com.corvane.vestril.VimeoVideoExtractor";

    VimeoExtractionError(Case errorCase) : m_error(errorCase) {}
    VimeoExtractionError(api::TransportError error) : m_error(std::move(error)) {}

    const Case* extractionCase() const { return std::get_if<Case>(&m_error); }
    const api::TransportError* transportError() const { return std::get_if<api::TransportError>(&m_error); }

    // The case's code, or the transport error's own.
    int code() const;
    std::string localizedDescription() const;
    std::string localizedFailureReason() const;

    friend bool operator==(const VimeoExtractionError&, const VimeoExtractionError&) = default;

private:
    std::variant<Case, api::TransportError> m_error;
};

} // namespace vestril::app

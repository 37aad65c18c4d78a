/*
 * Converts the two quality enums to and from their texts, and gives an extraction error its code
 * and its two messages. One table per enum serves both directions: textIn searches it by value and
 * valueIn by name, so a row added to a table works both ways. The error methods follow one
 * pattern: a transport error answers with its own code or message, and otherwise a switch over the
 * case picks a fixed answer.
 */
#include "Application/Components/Media/VimeoVideo.h"

#include <array>
#include <utility>

namespace vestril::app {

namespace {

// "unknown" is a row like the others, so it reads back as qualityUnknown, while a text without a
// row, such as "480p", gives no value; callers choose their own default for that.
constexpr std::array videoQualities{
    std::pair{VimeoVideoQuality::quality360p, std::string_view("360p")},
    std::pair{VimeoVideoQuality::quality540p, std::string_view("540p")},
    std::pair{VimeoVideoQuality::quality640p, std::string_view("640p")},
    std::pair{VimeoVideoQuality::quality720p, std::string_view("720p")},
    std::pair{VimeoVideoQuality::quality960p, std::string_view("960p")},
    std::pair{VimeoVideoQuality::quality1080p, std::string_view("1080p")},
    std::pair{VimeoVideoQuality::qualityUnknown, std::string_view("unknown")},
};

constexpr std::array thumbnailQualities{
    std::pair{VimeoThumbnailQuality::quality640, std::string_view("640")},
    std::pair{VimeoThumbnailQuality::quality960, std::string_view("960")},
    std::pair{VimeoThumbnailQuality::quality1280, std::string_view("1280")},
    std::pair{VimeoThumbnailQuality::qualityBase, std::string_view("base")},
    std::pair{VimeoThumbnailQuality::qualityUnknown, std::string_view("unknown")},
};

template <class Table, class Value> std::string_view textIn(const Table& table, Value value) {
    for (const auto& [candidate, name] : table) {
        if (candidate == value) {
            return name;
        }
    }
    // An enum value without a row gives an empty text, so a new quality needs its row here too.
    return {};
}

// Value comes first because it cannot be deduced from the arguments: callers name it and leave
// Table to deduction.
template <class Value, class Table> std::optional<Value> valueIn(const Table& table, std::string_view text) {
    for (const auto& [value, name] : table) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view text(VimeoVideoQuality quality) {
    return textIn(videoQualities, quality);
}

std::string_view text(VimeoThumbnailQuality quality) {
    return textIn(thumbnailQualities, quality);
}

std::optional<VimeoVideoQuality> vimeoVideoQuality(std::string_view text) {
    return valueIn<VimeoVideoQuality>(videoQualities, text);
}

std::optional<VimeoThumbnailQuality> vimeoThumbnailQuality(std::string_view text) {
    return valueIn<VimeoThumbnailQuality>(thumbnailQualities, text);
}

// Cases share codes, 3 being both unparsableResponse and responseNotObject, and a transport
// error's code is passed on unmapped. Use extractionCase() or transportError() to tell errors
// apart, not the number alone.
int VimeoExtractionError::code() const {
    if (const auto* transport = transportError()) {
        return transport->code;
    }
    // The variant holds a Case once transportError() has given null, so the pointer can be
    // dereferenced.
    switch (*extractionCase()) {
    case Case::unparsableVideoId:
    case Case::invalidVideoId:
        return 0;
    case Case::invalidConfigurationAddress:
        return 1;
    case Case::noData:
        return 2;
    case Case::unparsableResponse:
    case Case::responseNotObject:
        return 3;
    case Case::noProgressiveStreams:
        return 4;
    case Case::noStreamAddress:
        return 5;
    }
    return 0;
}

std::string VimeoExtractionError::localizedDescription() const {
    if (const auto* transport = transportError()) {
        return transport->message;
    }
    switch (*extractionCase()) {
    case Case::unparsableVideoId:
    case Case::invalidVideoId:
        return "Invalid video id";
    case Case::invalidConfigurationAddress:
        return "Failed to retrieve video URL";
    case Case::noData:
    case Case::responseNotObject:
        return "Invalid response";
    case Case::unparsableResponse:
        return "Failed to parse Vimeo response";
    case Case::noProgressiveStreams:
    case Case::noStreamAddress:
        return "Failed to retrive mp4 video url";
    }
    return {};
}

// Tells apart what localizedDescription() merges: an unparsable id from an invalid one, and
// missing data from a response that is not an object.
std::string VimeoExtractionError::localizedFailureReason() const {
    if (const auto* transport = transportError()) {
        return transport->message;
    }
    switch (*extractionCase()) {
    case Case::unparsableVideoId:
        return "Failed to parse the video id";
    case Case::invalidVideoId:
        return "Invalid video id";
    case Case::invalidConfigurationAddress:
        return "Failed to retrieve video URL";
    case Case::noData:
        return "Invalid response from Vimeo";
    case Case::unparsableResponse:
    case Case::responseNotObject:
        return "Failed to parse Vimeo response";
    case Case::noProgressiveStreams:
    case Case::noStreamAddress:
        return "Failed to retrive mp4 video url";
    }
    return {};
}

} // namespace vestril::app

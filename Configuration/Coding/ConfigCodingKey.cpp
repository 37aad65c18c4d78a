/*
 * Builds keys and turns them into readable path texts for a position in the configuration. Each
 * path text comes from one step: appendPathComponent asks arrayPosition whether the key text has
 * the form of an array position and writes either a bracketed number or a dotted name. The
 * codingPathDescription functions join these components and drop the leading dot. The hash at the
 * end reads the same two members that equality compares, so equal keys hash alike.
 */
#include "Configuration/Coding/ConfigCodingKey.h"

#include <charconv>
#include <functional>
#include <system_error>
#include <utility>

namespace vestril::config {

namespace {

// The position of a key text "Index n" where n is a decimal integer with an optional sign.
std::optional<std::int64_t> arrayPosition(std::string_view text) {
    constexpr std::string_view prefix = "Index ";
    if (text.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    std::string_view number = text.substr(prefix.size());
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // A bare "Index " or "Index -" has no digits, so it counts as an ordinary name.
    if (number.empty()) {
        return std::nullopt;
    }
    // One sign at most has been removed, so "Index +-5" stops here, as does any space or letter.
    for (const char c : number) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // Parse the magnitude unsigned so that the lowest 64-bit value still fits.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    // Digits beyond the unsigned 64-bit range end here with an error code, and the key is then
    // shown as a name.
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    constexpr auto maximum = static_cast<std::uint64_t>(INT64_MAX);
    if (negative) {
        if (magnitude > maximum + 1) {
            return std::nullopt;
        }
        // A magnitude of 9223372036854775808 has no positive signed counterpart to negate, so the
        // lowest value is returned directly.
        return magnitude == maximum + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > maximum) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

} // namespace

ConfigCodingKey::ConfigCodingKey(std::string stringValue) : m_stringValue(std::move(stringValue)) {}

ConfigCodingKey::ConfigCodingKey(const char* stringValue) : m_stringValue(stringValue) {}

ConfigCodingKey::ConfigCodingKey(std::string_view stringValue) : m_stringValue(stringValue) {}

ConfigCodingKey::ConfigCodingKey(std::string stringValue, std::optional<std::int64_t> intValue)
    : m_stringValue(std::move(stringValue)), m_intValue(intValue) {}

ConfigCodingKey ConfigCodingKey::fromInt(std::int64_t intValue) {
    return ConfigCodingKey(std::to_string(intValue), intValue);
}

ConfigCodingKey ConfigCodingKey::index(std::size_t position) {
    return ConfigCodingKey("Index " + std::to_string(position), static_cast<std::int64_t>(position));
}

// The key is built on the first call and lives until the program ends, so the reference may be
// kept.
const ConfigCodingKey& ConfigCodingKey::typeKey() {
    static const ConfigCodingKey key("Type");
    return key;
}

std::string ConfigCodingKey::pathComponentDescription() const {
    std::string component;
    appendPathComponent(component);
    return component;
}

void ConfigCodingKey::appendPathComponent(std::string& text) const {
    // The number is printed afresh: "Index +07" gives "[7]". A key from fromInt(3) has the text
    // "3" and gives ".3".
    if (const auto position = arrayPosition(m_stringValue)) {
        text += '[';
        text += std::to_string(*position);
        text += ']';
    } else {
        text += '.';
        text += m_stringValue;
    }
}

std::string ConfigCodingKey::description() const {
    return "ConfigCodingKey(stringValue: \"" + m_stringValue +
           "\", intValue: " + (m_intValue ? std::to_string(*m_intValue) : std::string("nil")) + ")";
}

namespace {

// Removes a single dot at the front; a path that starts with "[0]" is left as it is.
std::string withoutLeadingDot(std::string text) {
    if (!text.empty() && text.front() == '.') {
        text.erase(0, 1);
    }
    return text;
}

} // namespace

std::string codingPathDescription(const CodingPath& keys) {
    std::string text;
    for (const auto& key : keys) {
        text += key.pathComponentDescription();
    }
    return withoutLeadingDot(std::move(text));
}

// An empty parent with the key "Slides" gives "Slides"; the parent "Slides[0]" with "Text" gives
// "Slides[0].Text".
std::string codingPathDescription(const ConfigCodingKey& appending, std::string_view to) {
    return withoutLeadingDot(std::string(to) + appending.pathComponentDescription());
}

CodingPath appendingKey(const CodingPath& path, const ConfigCodingKey& key) {
    CodingPath extended;
    // Reserving the final size first means the copy and the added key need one allocation.
    extended.reserve(path.size() + 1);
    extended.insert(extended.end(), path.begin(), path.end());
    extended.push_back(key);
    return extended;
}

} // namespace vestril::config

std::size_t std::hash<vestril::config::ConfigCodingKey>::operator()(
    const vestril::config::ConfigCodingKey& key) const noexcept {
    auto combine = [](std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    };
    std::size_t seed = std::hash<std::string>{}(key.stringValue());
    const auto intValue = key.intValue();
    // Presence is mixed in separately, so an absent integer and the integer 0 take different
    // routes through the hash.
    seed = combine(seed, intValue ? 1 : 0);
    if (intValue) {
        seed = combine(seed, std::hash<std::int64_t>{}(*intValue));
    }
    return seed;
}

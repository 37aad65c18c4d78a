/*
 * Words the messages about keys that conflict with each other. A message is built first, by the
 * static functions, and then handed finished to the error, which keeps it unchanged. Lists go
 * through one quoting helper, so that odd characters in a text stay visible in the message.
 */
#include "Configuration/Coding/KeyValidationError.h"

#include <array>
#include <utility>

namespace vestril::config {

namespace {

std::string quoted(std::string_view text) {
    static constexpr std::array<char, 16> hexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string result = "\"";
    for (const char c : text) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and pass
        // for a control character below 0x20. As unsigned it is 195 and is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            result += "\\\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        case '\0':
            result += "\\0";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                result += "\\u{";
                if (byte >= 0x10) {
                    result.push_back(hexDigits[byte >> 4]);
                }
                result.push_back(hexDigits[byte & 0x0F]);
                result += "}";
            } else {
                result.push_back(c);
            }
        }
    }
    result += "\"";
    return result;
}

} // namespace

KeyValidationError::KeyValidationError(std::string description) : m_description(std::move(description)) {}

std::string KeyValidationError::excludesDescription(std::string_view key,
                                                    const std::vector<std::string>& keys) {
    // The key goes in bare, while the listed keys are quoted and escaped.
    return "The key " + std::string(key) + " excludes a key specified in " + listDescription(keys) + ".";
}

std::string KeyValidationError::listDescription(const std::vector<std::string>& texts) {
    std::string result = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            result += ", ";
        }
        result += quoted(texts[i]);
    }
    result += "]";
    return result;
}

} // namespace vestril::config

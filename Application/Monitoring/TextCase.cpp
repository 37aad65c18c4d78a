#include "Application/Monitoring/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace vestril::app {

std::string upperCased(std::string_view text) {
    auto unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

std::string lowerCased(std::string_view text) {
    auto unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    if (part.empty())
        return false;
    return lowerCased(text).find(lowerCased(part)) != std::string::npos;
}

bool equalsIgnoringCase(std::string_view lhs, std::string_view rhs) {
    return lowerCased(lhs) == lowerCased(rhs);
}

} // namespace vestril::app

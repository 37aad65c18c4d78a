#include "Configuration/Conditions/UnicodeText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <stdexcept>

namespace vestril::config::unicode {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Length and first-byte payload of a sequence that starts with lead, or 0 for a byte that
// cannot start one.
std::size_t sequenceLength(unsigned char lead, char32_t& value) {
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        value = lead & 0x1Fu;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        value = lead & 0x0Fu;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        value = lead & 0x07u;
        return 4;
    }
    return 0;
}

template <typename Predicate> std::string_view trim(std::string_view text, Predicate shouldTrim) {
    const auto points = decode(text);
    std::size_t first = 0;
    while (first < points.size() && shouldTrim(points[first].value)) {
        ++first;
    }
    std::size_t last = points.size();
    while (last > first && shouldTrim(points[last - 1].value)) {
        --last;
    }
    const std::size_t begin = first < points.size() ? points[first].offset : text.size();
    const std::size_t end = last < points.size() ? points[last].offset : text.size();
    return text.substr(begin, end - begin);
}

} // namespace

std::vector<CodePoint> decode(std::string_view text) {
    std::vector<CodePoint> points;
    points.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t value = 0;
        std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]), value);
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            valid = (byte & 0xC0u) == 0x80u;
            value = (value << 6) | (byte & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not scalars.
        if (valid && ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) ||
                      (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)) {
            valid = false;
        }
        if (!valid) {
            value = replacementCharacter;
            length = 1;
        }
        points.push_back({value, i});
        i += length;
    }
    return points;
}

bool isWhiteSpace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool isBlank(char32_t c) {
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::string_view trimBlanks(std::string_view text) {
    return trim(text, isBlank);
}

std::string_view trimWhiteSpace(std::string_view text) {
    return trim(text, isWhiteSpace);
}

std::string canonicalForm(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode normalisation data is unavailable");
    }
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw std::length_error("Text too long to normalise");
    }
    const auto source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const icu::UnicodeString normalised = nfc->normalize(source, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode normalisation failed");
    }
    std::string result;
    normalised.toUTF8String(result);
    return result;
}

} // namespace vestril::config::unicode

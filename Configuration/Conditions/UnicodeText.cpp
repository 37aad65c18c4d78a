#include "Configuration/Conditions/UnicodeText.h"

#include "Foundation/IcuLibrary.h"

#include <algorithm>
#include <cstdint>
#include <limits>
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
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a text of 4 GiB or more");
    }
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
        points.push_back({value, static_cast<std::uint32_t>(i)});
        i += length;
    }
    return points;
}

// ASCII is answered here, so that a text in ASCII needs no ICU: its properties never change.
bool isWhiteSpace(char32_t c) {
    if (c < 0x80) {
        return c == U' ' || (c >= U'\t' && c <= U'\r');
    }
    return icu_library::common().isUWhiteSpace(static_cast<UChar32>(c));
}

bool isBlank(char32_t c) {
    if (c < 0x80) {
        return c == U'\t' || c == U' ';
    }
    return icu_library::common().charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::string_view trimBlanks(std::string_view text) {
    return trim(text, isBlank);
}

std::string_view trimWhiteSpace(std::string_view text) {
    return trim(text, isWhiteSpace);
}

std::string canonicalForm(std::string_view text) {
    // ASCII is composed already.
    if (icu_library::isAsciiText(text)) {
        return std::string(text);
    }
    const icu_library::CommonFunctions& library = icu_library::common();
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = library.getNFCInstance(&status);
    const UNormalizer2* nfd = library.getNFDInstance(&status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode normalisation data is unavailable");
    }
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        throw std::length_error("Text too long to normalise");
    }
    const std::u16string source = icu_library::utf16Of(text);
    const auto sourceLength = static_cast<int32_t>(source.size());
    if (library.quickCheck(nfc, source.data(), sourceLength, &status) == UNORM_YES && U_SUCCESS(status)) {
        return icu_library::utf8Of(source);
    }
    status = U_ZERO_ERROR;

    // The canonical decomposition, built here rather than by the normaliser: it puts each
    // combining mark in place by walking back over the marks before it, which takes the square of
    // the length of a long run of marks given out of order. Each character's own decomposition,
    // then every run of marks sorted by combining class (stably, as canonical ordering asks),
    // gives the same decomposition in n log n; composing it is then linear.
    std::vector<UChar32> decomposed;
    decomposed.reserve(source.size());
    // A canonical decomposition is a few characters long; a longer one is read again in full.
    std::u16string mapping(32, u'\0');
    for (int32_t index = 0; index < sourceLength;) {
        UChar32 c = 0;
        U16_NEXT(source.data(), index, sourceLength, c);
        UErrorCode mappingStatus = U_ZERO_ERROR;
        int32_t mappingLength = library.getDecomposition(
            nfd, c, mapping.data(), static_cast<int32_t>(mapping.size()), &mappingStatus);
        if (mappingStatus == U_BUFFER_OVERFLOW_ERROR) {
            mapping.resize(static_cast<std::size_t>(mappingLength));
            mappingStatus = U_ZERO_ERROR;
            mappingLength = library.getDecomposition(nfd, c, mapping.data(),
                                                     static_cast<int32_t>(mapping.size()), &mappingStatus);
        }
        if (mappingLength >= 0 && U_SUCCESS(mappingStatus)) {
            for (int32_t at = 0; at < mappingLength;) {
                UChar32 part = 0;
                U16_NEXT(mapping.data(), at, mappingLength, part);
                decomposed.push_back(part);
            }
        } else {
            decomposed.push_back(c);
        }
    }
    const auto combiningClass = [&library](UChar32 c) { return library.getCombiningClass(c); };
    for (auto run = decomposed.begin(); run != decomposed.end();) {
        if (combiningClass(*run) == 0) {
            ++run;
            continue;
        }
        auto end = run;
        while (end != decomposed.end() && combiningClass(*end) != 0) {
            ++end;
        }
        std::stable_sort(run, end,
                         [&](UChar32 a, UChar32 b) { return combiningClass(a) < combiningClass(b); });
        run = end;
    }
    std::u16string ordered;
    ordered.reserve(decomposed.size());
    for (const UChar32 c : decomposed) {
        if (c <= 0xFFFF) {
            ordered.push_back(static_cast<char16_t>(c));
        } else {
            ordered.push_back(static_cast<char16_t>(U16_LEAD(c)));
            ordered.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    // Composing never lengthens a decomposed text; a longer result is made again in full.
    std::u16string normalised(ordered.size(), u'\0');
    const auto compose = [&] {
        return library.normalize(nfc, ordered.data(), static_cast<int32_t>(ordered.size()), normalised.data(),
                                 static_cast<int32_t>(normalised.size()), &status);
    };
    int32_t length = compose();
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        normalised.resize(static_cast<std::size_t>(length));
        status = U_ZERO_ERROR;
        length = compose();
    }
    if (U_FAILURE(status)) {
        throw std::runtime_error("Unicode normalisation failed");
    }
    normalised.resize(static_cast<std::size_t>(length));
    return icu_library::utf8Of(normalised);
}

} // namespace vestril::config::unicode

/*
 * Converts between a property-list array and a list of texts, trying the possible forms in a fixed
 * order. Reading first copies an array that holds only texts, then tries integers, reals and
 * texts, and the first form that fits the whole array decides. Writing tries integers, then reals,
 * and falls back to the texts themselves. Both directions are all or nothing, so one element that
 * does not fit rejects a form for its neighbours too. A round trip may change the spelling: "007"
 * is written as the integer 7 and reads back as "7".
 */
#include "Configuration/Keys/TextArrayStrategy.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/RealDescription.h"
#include "Configuration/Coding/StandardCoding.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <new>

namespace vestril::config {

namespace {

// A form that does not fit gives nullopt, whether the kind check or the decoder finds it, so that
// readByStrategy can go on to the next form.
template <class Element, class ToText>
std::optional<std::vector<std::string>> attempt(const KeyedDecodingContainer& container,
                                                const ConfigCodingKey& key, ToText toText) {
    // An absent key skips this check and is left to decode below.
    if (const PlistValue* value = container.dictionary().find(key.stringValue());
        value && !kindMayDecodeAs<std::vector<Element>>(*value)) {
        return std::nullopt;
    }
    std::vector<Element> elements;
    try {
        elements = container.decode<std::vector<Element>>(key);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(elements.size());
    // The elements are passed as non-const because the text attempt takes std::string& and moves
    // each text out.
    std::transform(elements.begin(), elements.end(), std::back_inserter(texts), toText);
    return texts;
}

// An array of texts only, the usual case, is copied straight: neither number attempt applies to it
// and the general path would build a decoder and two copies per element.
std::optional<std::vector<std::string>> textsOnly(const KeyedDecodingContainer& container,
                                                  const ConfigCodingKey& key) {
    const PlistValue* value = container.dictionary().find(key.stringValue());
    const std::vector<PlistValue>* elements = value ? value->asArray() : nullptr;
    // An empty array goes on to the integer attempt.
    if (!elements || elements->empty()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(elements->size());
    for (const PlistValue& element : *elements) {
        const std::string* text = element.asString();
        if (!text) {
            return std::nullopt;
        }
        texts.push_back(*text);
    }
    return texts;
}

std::optional<std::vector<std::string>> readByStrategy(const KeyedDecodingContainer& container,
                                                       const ConfigCodingKey& key) {
    if (auto texts = textsOnly(container, key)) {
        return texts;
    }
    // Integers come before reals so that [1, 2] gives "1" and "2", not "1.0" and "2.0".
    if (auto texts =
            attempt<std::int64_t>(container, key, [](std::int64_t n) { return std::to_string(n); })) {
        return texts;
    }
    if (auto texts = attempt<double>(container, key, [](double real) { return realDescription(real); })) {
        return texts;
    }
    return attempt<std::string>(container, key, [](std::string& text) { return std::move(text); });
}

// An optional sign, then only the digits 0 to 9, within the signed 64-bit range.
std::optional<std::int64_t> decimalInteger(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    // Catches the empty text and a lone sign, so text.front() below has a character to read.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // std::from_chars accepts a leading minus but no plus, so only the plus is skipped.
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // With the digits already checked, what fails here is the range: "9223372036854775808" is one
    // too large, and the array is then tried as reals.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The C library's reading in the C locale, the whole text consumed, no leading white space.
std::optional<double> cReal(const std::string& text) {
    // Made once and kept for the life of the process; with it the decimal point is "." whatever
    // locale the process has set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t());
    // strtod_l would skip leading white space by itself, so it is refused beforehand.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    // Also refuses a text with an embedded null character, where the reading stops short of
    // size().
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// An empty list converts successfully to an empty array, so encodeTextArrayByStrategy settles it
// in its integer branch.
template <class Read>
std::optional<std::vector<PlistValue>> convertAll(const std::vector<std::string>& texts, Read read) {
    std::vector<PlistValue> values;
    values.reserve(texts.size());
    for (const auto& text : texts) {
        const auto value = read(text);
        if (!value) {
            return std::nullopt;
        }
        values.emplace_back(*value);
    }
    return values;
}

} // namespace

std::optional<std::vector<std::string>> decodeTextArrayByStrategy(const KeyedDecodingContainer& container,
                                                                  const ConfigCodingKey& key,
                                                                  bool isRequired) {
    // The path is written out only for a message.
    const auto keyPath = [&] { return codingPathDescription(key, container.codingPathText()); };
    // Tested apart from the reading, because readByStrategy gives the same nullopt for an absent
    // key and an unreadable one, while a required key needs a different error for each.
    if (!container.contains(key)) {
        if (isRequired) {
            throw ConfigurationError::missingValue(keyPath());
        }
        return std::nullopt;
    }
    auto texts = readByStrategy(container, key);
    if (!texts && isRequired) {
        throw ConfigurationError::arrayCodingStrategyFailed(keyPath());
    }
    return texts;
}

PlistValue encodeTextArrayByStrategy(const std::vector<std::string>& texts) {
    if (auto integers = convertAll(texts, decimalInteger)) {
        return PlistValue(std::move(*integers));
    }
    // For "1" and "2.5" the integer pass stops at "2.5" and this one writes 1.0 and 2.5; with "1"
    // and "x" both passes fail and the texts are written.
    if (auto reals = convertAll(texts, cReal)) {
        return PlistValue(std::move(*reals));
    }
    return PlistValue(std::vector<PlistValue>(texts.begin(), texts.end()));
}

} // namespace vestril::config

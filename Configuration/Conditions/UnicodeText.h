#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::config {

// One Unicode scalar of a UTF-8 text and the byte where it starts.
struct CodePoint {
    char32_t value;
    std::size_t offset;
};

// Unicode helpers of the condition language. Texts are UTF-8; a byte that starts no valid
// sequence reads as U+FFFD and takes one byte, so any input decodes.
namespace unicode {

// The scalars of a text; the offsets let callers cut the original bytes.
std::vector<CodePoint> decode(std::string_view text);

// White space in the Unicode sense, line breaks included.
bool isWhiteSpace(char32_t c);
// A blank: a tab or a space separator (no line breaks).
bool isBlank(char32_t c);

std::string_view trimBlanks(std::string_view text);
std::string_view trimWhiteSpace(std::string_view text);

// The canonically composed form (NFC); two texts are canonically equivalent when their forms
// are equal, and comparing the forms byte by byte orders them by Unicode scalar.
std::string canonicalForm(std::string_view text);

} // namespace unicode

} // namespace vestril::config

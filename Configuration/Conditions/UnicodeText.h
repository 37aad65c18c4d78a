#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::config {

// One Unicode scalar of a UTF-8 text and the byte where it starts. Eight bytes: a condition's
// scalars then fit in the allocator's small blocks.
struct CodePoint {
    char32_t value;
    std::uint32_t offset;
};

// Unicode helpers of the condition language. Texts are UTF-8; a byte that starts no valid
// sequence reads as U+FFFD and takes one byte, so any input decodes.
namespace unicode {

// The scalars of a text; the offsets let callers cut the original bytes. Throws
// std::length_error for a text of 4 GiB or more.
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

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The few Unicode facts the runner needs about command lines and what processes print.
namespace vestril::commander::unicode {

// A code point read from UTF-8, or a byte that starts no valid sequence: that byte then counts as one
// character of its own, U+FFFD, with `valid` false.
struct Character {
    char32_t codePoint = 0;
    std::size_t length = 1;
    bool valid = true;
};

Character characterAt(std::string_view text, std::size_t offset);

// White space and line ends: tab, line feed to carriage return, U+0085 and the space, line and paragraph
// separators.
bool isWhiteSpace(char32_t codePoint);
// Only the blanks of a line: tab and the space separators.
bool isBlank(char32_t codePoint);

bool isValidUtf8(std::string_view text);
// Every byte that starts no valid sequence becomes U+FFFD.
std::string repairedUtf8(std::string_view text);
// The text without white space and line ends at either end.
std::string_view trimmedOfWhiteSpace(std::string_view text);

} // namespace vestril::commander::unicode

#include "ShellCommands/Unicode.h"

#include <gtest/gtest.h>

namespace vestril::commander::unicode {
namespace {

TEST(Unicode, AcceptsOnlyWellFormedUtf8) {
    const std::vector<std::pair<std::string, bool>> rows = {
        {"", true},
        {std::string("a\0b", 3), true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\xFF", false},
        {"\xC3", false},             // cut short
        {"\xE2\x82", false},         // cut short
        {"\xC0\xAF", false},         // overlong "/"
        {"\xE0\x80\xAF", false},     // overlong
        {"\xF0\x80\x80\xAF", false}, // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\x80", false},             // a lone continuation byte
        {"a\xC3(b", false},
    };
    for (const auto& [text, valid] : rows) {
        EXPECT_EQ(isValidUtf8(text), valid) << ::testing::PrintToString(text);
    }
}

TEST(Unicode, RepairsEachBadByteIntoAReplacementCharacter) {
    EXPECT_EQ(repairedUtf8("a\xFF"
                           "b\xC3"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(repairedUtf8("\xE2\x82\xAC"), "\xE2\x82\xAC");
}

TEST(Unicode, TrimsWhiteSpaceAndLineEndsAtBothEndsOnly) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {" x\n", "x"},
        {"\t\r\n\v\f a b \n", "a b"},
        {"\xC2\xA0x\xE3\x80\x80", "x"},             // no-break and ideographic spaces
        {"\xE2\x80\xA8x\xE2\x80\xA9\xC2\x85", "x"}, // line and paragraph separators, next line
        {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"}, // a zero-width space is no white space
        {"\xFF x \xFF", "\xFF x \xFF"},
        {" \n ", ""},
        {"", ""},
    };
    for (const auto& [text, trimmed] : rows) {
        EXPECT_EQ(trimmedOfWhiteSpace(text), trimmed) << ::testing::PrintToString(text);
    }
}

} // namespace
} // namespace vestril::commander::unicode

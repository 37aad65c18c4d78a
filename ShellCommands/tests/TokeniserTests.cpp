#include "ShellCommands/Tokeniser.h"

#include <gtest/gtest.h>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>

namespace vestril::commander {
namespace {

using Tokens = std::vector<std::string>;

struct TokenRow {
    std::string line;
    Tokens expected;
};

TEST(Tokeniser, SplitsLinesAsTheTokenRulesSay) {
    const std::vector<TokenRow> rows = {
        {"echo 'a b' c", {"echo", "a b", "c"}},
        {"echo \"a  b\" c", {"echo", "a  b", "c"}},
        {"echo it's a'b'", {"echo", "its", "ab"}},
        // The last run of text is not a token and is not examined.
        {"echo a\"b\"", {"echo"}},
        // ... but anything other than blanks before a token spoils the whole line.
        {"echo a\"b\" c", {}},
        {"echo a\nb", {}},
        {"\necho", {}},
        {"echo a\n", {"echo", "a"}},
        {"echo a\r\n", {"echo", "a"}},
        {"echo\ta \t b", {"echo", "a", "b"}},
        // No-break and ideographic spaces separate tokens like blanks.
        {"echo\xC2\xA0"
         "a\xE3\x80\x80"
         "b",
         {"echo", "a", "b"}},
        // A line separator separates tokens but is no blank, so it spoils the line when a token follows.
        {"echo\xE2\x80\xA8"
         "a",
         {}},
        {"echo a\xE2\x80\xA8", {"echo", "a"}},
        {"", {}},
        {"   \t ", {}},
        {"  echo  ", {"echo"}},
        {"echo \"\" ''", {"echo", "", ""}},
        // A quote that closes no quoted token: a single one may begin a plain token, a double one may not.
        {"echo 'a b", {"echo", "a", "b"}},
        {"echo \"a b", {}},
        {"echo \"a b\"c d", {}},
        // A quoted run may hold the other quote, line breaks and bars.
        {"echo \"it's\" '\"q\"'", {"echo", "its", "q"}},
        {"echo 'a\nb'", {"echo", "a\nb"}},
        // No escapes, variables or globbing.
        {"echo a\\ b $HOME *", {"echo", "a\\", "b", "$HOME", "*"}},
        {"a||b | c", {"a||b", "|", "c"}},
        // Bytes that are not UTF-8 are ordinary characters.
        {"echo \xFF\xFE", {"echo", "\xFF\xFE"}},
    };
    for (const TokenRow& row : rows) {
        EXPECT_EQ(tokens(row.line), row.expected) << "line: " << row.line;
    }
}

struct ChainRow {
    std::string line;
    ProcessChain expected;
};

TEST(Tokeniser, SplitsTokensIntoProcessesAtBars) {
    const std::vector<ChainRow> rows = {
        {"ls -l | grep x", {{"ls", {"-l"}}, {"grep", {"x"}}}},
        {"/usr/local/bin/jamf policy", {{"/usr/local/bin/jamf", {"policy"}}}},
        // A quoted bar splits too, since quotes are gone before the split.
        {"echo '|'", {{"echo", {}}}},
        {"echo \"|\" x", {{"echo", {}}, {"x", {}}}},
        {"| ls", {{"ls", {}}}},
        {"ls |", {{"ls", {}}}},
        {"a | | b", {{"a", {}}, {"b", {}}}},
        {"a || b", {{"a", {"||", "b"}}}},
        {"a|b", {{"a|b", {}}}},
        {"|", {}},
        {"| |", {}},
        {"", {}},
        {"echo a\"b\" c | wc", {}},
    };
    for (const ChainRow& row : rows) {
        EXPECT_EQ(processChain(row.line), row.expected) << "line: " << row.line;
    }
}

// What the tokeniser must do, written with the ICU expression the rules were first stated in: every match
// in order, only blanks (tab and the space separators) before each, quotes removed.
class ReferenceTokeniser {
public:
    ReferenceTokeniser() {
        UErrorCode status = U_ZERO_ERROR;
        m_pattern.reset(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(R"((?<=(\s|\A))("[^"]*"|'[^']*'|[^"\s]+)(?=(\s|$)))"), 0, status));
        if (U_FAILURE(status)) {
            throw std::runtime_error(u_errorName(status));
        }
    }

    Tokens tokens(const std::string& line) const {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(line);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(text, status));
        Tokens found;
        int32_t previousEnd = 0;
        while (matcher->find(status) && U_SUCCESS(status)) {
            const int32_t start = matcher->start(status);
            for (int32_t index = previousEnd; index < start; ++index) {
                const UChar unit = text.charAt(index);
                if (unit != u'\t' && u_charType(unit) != U_SPACE_SEPARATOR) {
                    return {};
                }
            }
            icu::UnicodeString token = matcher->group(status);
            token.findAndReplace(u"\"", u"").findAndReplace(u"'", u"");
            std::string utf8;
            found.push_back(token.toUTF8String(utf8));
            previousEnd = matcher->end(status);
        }
        return found;
    }

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};

// Compares with the reference every line of up to five characters drawn from the characters that matter,
// then longer random lines.
TEST(Tokeniser, AgreesWithTheRegularExpressionOnEveryShortLine) {
    const std::vector<std::string> alphabet = {"a", " ",        "\t",           "\n", "\"",   "'",
                                               "|", "\xC2\xA0", "\xE2\x80\xA8", "\v", "\x1C", "\xE2\x80\x8B"};
    const std::vector<std::string> shortAlphabet = {"a", " ", "\n", "\"", "'", "\xC2\xA0", "\xE2\x80\xA8"};
    const ReferenceTokeniser reference;
    const auto check = [&](const std::string& line) {
        ASSERT_EQ(tokens(line), reference.tokens(line)) << "line: \"" << line << "\"";
    };

    std::vector<std::string> lines = {""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& line : lines) {
            for (const std::string& character : shortAlphabet) {
                longer.push_back(line + character);
            }
        }
        for (const std::string& line : longer) {
            check(line);
        }
        lines = std::move(longer);
    }

    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> lengthOf(6, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (int length = lengthOf(random); length > 0; --length) {
            line += alphabet[pick(random)];
        }
        check(line);
    }
}

} // namespace
} // namespace vestril::commander

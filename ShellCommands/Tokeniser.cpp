/*
 * Splits a command line into tokens and groups these into processes, with no shell involved.
 * `tokens` walks the line by characters and asks the Scanner for a token only at the start or just
 * after white space; the Scanner holds no position, so each question carries its offset. Quotes
 * are dropped once a token's bounds are settled, which is why the grouping step sees plain text
 * only. An empty result stands both for a line that cannot be split and for one without tokens.
 */
#include "ShellCommands/Tokeniser.h"

#include "ShellCommands/Unicode.h"

#include <optional>

namespace vestril::commander {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    // The end of the token that starts at `offset`, if one does. The alternatives are tried in order; a
    // single quote that closes no quoted token may still begin a plain one.
    std::optional<std::size_t> tokenEndFrom(std::size_t offset) const {
        const char first = m_text[offset];
        if (first == '"') {
            return quotedEnd(offset, '"');
        }
        if (first == '\'') {
            // For `'a b` no closing quote is found, so the plain rule takes over and the token is
            // `'a`, stored as `a`.
            if (const auto end = quotedEnd(offset, '\'')) {
                return end;
            }
        }
        return plainEnd(offset);
    }

    bool isWhiteSpaceAt(std::size_t offset) const {
        return unicode::isWhiteSpace(unicode::characterAt(m_text, offset).codePoint);
    }

    // Only blanks between `begin` and `end`.
    bool isBlankRun(std::size_t begin, std::size_t end) const {
        for (std::size_t offset = begin; offset < end;) {
            const unicode::Character character = unicode::characterAt(m_text, offset);
            if (!unicode::isBlank(character.codePoint)) {
                return false;
            }
            offset += character.length;
        }
        return true;
    }

private:
    bool endsToken(std::size_t offset) const { return offset == m_text.size() || isWhiteSpaceAt(offset); }

    std::optional<std::size_t> quotedEnd(std::size_t offset, char quote) const {
        // Only the first closing quote counts. In `'a'b'` it is followed by `b`, so this fails
        // without trying the last quote; the plain rule then takes all five characters.
        const std::size_t closing = m_text.find(quote, offset + 1);
        if (closing == std::string_view::npos || !endsToken(closing + 1)) {
            return std::nullopt;
        }
        return closing + 1;
    }

    std::optional<std::size_t> plainEnd(std::size_t offset) const {
        std::size_t end = offset;
        while (end < m_text.size() && m_text[end] != '"') {
            const unicode::Character character = unicode::characterAt(m_text, end);
            if (unicode::isWhiteSpace(character.codePoint)) {
                break;
            }
            end += character.length;
        }
        // The loop also stops at a double quote, which does not end a token: `a"b"` therefore
        // gives none, rather than `a`. An end equal to the offset means nothing was consumed, and
        // accepting it would keep `tokens` from advancing.
        if (end == offset || !endsToken(end)) {
            return std::nullopt;
        }
        return end;
    }

    std::string_view m_text;
};

std::string withoutQuotes(std::string_view token) {
    std::string text;
    text.reserve(token.size());
    for (const char character : token) {
        if (character != '"' && character != '\'') {
            text += character;
        }
    }
    return text;
}

} // namespace

std::vector<std::string> tokens(std::string_view rawCommand) {
    const Scanner scanner(rawCommand);
    std::vector<std::string> found;
    std::size_t previousEnd = 0;
    bool afterWhiteSpace = true; // the start of the line counts as a boundary too
    for (std::size_t offset = 0; offset < rawCommand.size();) {
        if (afterWhiteSpace) {
            if (const auto end = scanner.tokenEndFrom(offset)) {
                // The gap holds whatever was skipped since the last token, so this rejects
                // unreadable text as well as line breaks. In `a"b" c` no token starts at 0, `c` is
                // found at 5, and the gap `a"b" ` is not blank, so tokens already found are
                // discarded too.
                if (!scanner.isBlankRun(previousEnd, offset)) {
                    return {};
                }
                found.push_back(withoutQuotes(rawCommand.substr(offset, *end - offset)));
                previousEnd = *end;
                offset = *end;
                afterWhiteSpace = false; // a token never ends in white space
                continue;
            }
        }
        const unicode::Character character = unicode::characterAt(rawCommand, offset);
        afterWhiteSpace = unicode::isWhiteSpace(character.codePoint);
        offset += character.length;
    }
    return found;
}

ProcessChain processChain(const std::vector<std::string>& tokens) {
    ProcessChain chain;
    // This stays true until a token other than a bar arrives, so leading, doubled and trailing
    // bars add nothing, and `chain.back()` is reached only once a process exists. The tokens a, |,
    // |, b, c give a without arguments, then b with c.
    bool startsGroup = true;
    for (const std::string& token : tokens) {
        if (token == "|") {
            startsGroup = true;
        } else if (startsGroup) {
            chain.push_back(Process{token, {}});
            startsGroup = false;
        } else {
            chain.back().arguments.push_back(token);
        }
    }
    return chain;
}

ProcessChain processChain(std::string_view rawCommand) {
    return processChain(tokens(rawCommand));
}

} // namespace vestril::commander

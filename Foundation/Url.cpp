/*
 * Splits a URI reference into its parts, checking each against the characters allowed there, and
 * builds file addresses from plain paths. Parsing first percent-encodes the bytes beyond ASCII,
 * then cuts pieces off a view of that stored text: scheme, fragment, query, authority, and
 * whatever remains as the path. The order matters, since each cut relies on the earlier delimiters
 * being gone. One failed check rejects the whole input. Parts are stored still encoded; decoding
 * is a separate step. The character sets are built on first use and shared by validation and
 * encoding.
 */
#include "Foundation/Url.h"

#include <array>
#include <cctype>

namespace vestril {

namespace {

constexpr std::array<char, 16> upperHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that isHexDigit accepts. Lower-case letters come after upper-case ones in
// ASCII, so one comparison tells them apart: 'F' gives 70 - 65 + 10 = 15.
int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    return (c >= 'a' ? c - 'a' : c - 'A') + 10;
}

PercentEncodingSet setOf(std::string_view characters, bool withAlphaNumerics) {
    PercentEncodingSet set;
    for (const char c : characters) {
        // The cast keeps a negative char from turning into a huge index, which would make set()
        // throw.
        set.set(static_cast<unsigned char>(c));
    }
    if (withAlphaNumerics) {
        for (int c = 0; c < 128; ++c) {
            if (isAlpha(static_cast<char>(c)) || isDigit(static_cast<char>(c))) {
                set.set(static_cast<std::size_t>(c));
            }
        }
    }
    return set;
}

// Neither list holds "%", so encoding with a set built from them turns a literal "%" into "%25".
constexpr std::string_view unreservedMarks = "-._~";
constexpr std::string_view subDelimiters = "!$&'()*+,;=";

const PercentEncodingSet& userInfoAllowed() {
    static const PercentEncodingSet set =
        setOf(std::string(unreservedMarks) + std::string(subDelimiters) + ":", true);
    return set;
}

const PercentEncodingSet& regNameAllowed() {
    static const PercentEncodingSet set =
        setOf(std::string(unreservedMarks) + std::string(subDelimiters), true);
    return set;
}

// Serves for the fragment as well as the query. "#" is not in it, so a second "#" in an address
// makes parsing fail.
const PercentEncodingSet& queryAllowed() {
    static const PercentEncodingSet set =
        setOf(std::string(unreservedMarks) + std::string(subDelimiters) + ":@/?", true);
    return set;
}

// True when every character is allowed or part of a valid escape.
bool isValidComponent(std::string_view text, const PercentEncodingSet& allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: in "a%4" the "%" is at 1, and 1 + 2 reaches
            // the size 3, so it is refused.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            i += 2;
            continue;
        }
        if (!allowed.test(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// An IP literal: "[" followed by an IPv6 address or "v" and a future form, then "]". The check is
// on the characters, not on the structure of the address.
bool isValidIpLiteral(std::string_view text) {
    // At least one character between the brackets is required, which also makes inner.front()
    // below valid.
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') {
        return false;
    }
    const std::string_view inner = text.substr(1, text.size() - 2);
    if (inner.front() == 'v' || inner.front() == 'V') {
        const auto dot = inner.find('.');
        // The dot needs a hexadecimal digit between it and the "v", and something after it: "v1.x"
        // has its dot at 2 and passes, "v.x" and "v1." do not.
        if (dot == std::string_view::npos || dot < 2 || dot + 1 == inner.size()) {
            return false;
        }
        for (std::size_t i = 1; i < dot; ++i) {
            if (!isHexDigit(inner[i])) {
                return false;
            }
        }
        // isValidComponent would let escapes through, so "%" is ruled out separately.
        return isValidComponent(inner.substr(dot + 1), userInfoAllowed()) &&
               inner.substr(dot + 1).find('%') == std::string_view::npos;
    }
    for (const char c : inner) {
        if (!isHexDigit(c) && c != ':' && c != '.') {
            return false;
        }
    }
    return inner.find(':') != std::string_view::npos;
}

// The scheme at the start of the text, when the text starts with one followed by ":".
std::optional<std::string_view> leadingScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text.front())) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') {
            return text.substr(0, i);
        }
        // The first character that cannot be in a scheme ends the search, so the colon in "a/b:c"
        // is not taken for the end of one.
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// All of ASCII counts as allowed, "%" included, so escapes already in the text are not encoded
// twice. Characters such as spaces also pass unchanged and are left for the component checks to
// refuse.
std::string encodeBeyondAscii(std::string_view text) {
    PercentEncodingSet ascii;
    for (std::size_t c = 0; c < 128; ++c) {
        ascii.set(c);
    }
    return Url::percentEncode(text, ascii);
}

} // namespace

const PercentEncodingSet& Url::pathAllowed() {
    static const PercentEncodingSet set =
        setOf(std::string(unreservedMarks) + std::string(subDelimiters) + ":@/", true);
    return set;
}

std::string Url::percentEncode(std::string_view text, const PercentEncodingSet& allowed) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (allowed.test(byte)) {
            result.push_back(c);
        } else {
            result.push_back('%');
            // The high four bits come first: byte 0xE9 gives 14 and 9, hence "%E9".
            result.push_back(upperHexDigits[byte >> 4]);
            result.push_back(upperHexDigits[byte & 0x0F]);
        }
    }
    return result;
}

// Decodes in a single pass and does not look at its own output again, so "%2541" becomes "%41" and
// not "A". The result may hold any byte, including a "/" that came from "%2F".
std::string Url::percentDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            result.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

std::optional<Url> Url::parse(std::string_view input) {
    Url url;
    url.m_text = encodeBeyondAscii(input);
    // A view into m_text, which must therefore stay unchanged until the parts have been copied
    // out.
    std::string_view rest = url.m_text;

    if (const auto scheme = leadingScheme(rest)) {
        url.m_scheme = std::string(*scheme);
        rest.remove_prefix(scheme->size() + 1);
    }

    // The fragment goes before the query because it may itself contain "?": "a?b#c?d" has the
    // query "b" and the fragment "c?d".
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.m_fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
        if (!isValidComponent(*url.m_fragment, queryAllowed())) {
            return std::nullopt;
        }
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        url.m_query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
        if (!isValidComponent(*url.m_query, queryAllowed())) {
            return std::nullopt;
        }
    }

    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        // Query and fragment are already cut off, so only a "/" or the end of the text can end the
        // authority.
        const auto pathStart = rest.find('/');
        std::string_view authority = rest.substr(0, pathStart);
        rest = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);

        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            url.m_userInfo = std::string(authority.substr(0, at));
            authority.remove_prefix(at + 1);
            if (!isValidComponent(*url.m_userInfo, userInfoAllowed())) {
                return std::nullopt;
            }
        }
        std::string_view host = authority;
        // An IP literal contains colons, so it is cut at its bracket before a port is looked for.
        if (!authority.empty() && authority.front() == '[') {
            const auto close = authority.find(']');
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            host = authority.substr(0, close + 1);
            if (!isValidIpLiteral(host)) {
                return std::nullopt;
            }
            authority.remove_prefix(close + 1);
            if (!authority.empty() && authority.front() != ':') {
                return std::nullopt;
            }
        } else {
            // What stays in authority keeps its colon: "host:80" leaves ":80". A second colon
            // would end up in the port and fail the digit check.
            const auto colon = authority.find(':');
            host = authority.substr(0, colon);
            authority = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
            if (!isValidComponent(host, regNameAllowed())) {
                return std::nullopt;
            }
        }
        // Here authority is either empty or starts with ":". "host:" yields a port that is present
        // but empty, unlike "host", which has none.
        if (!authority.empty()) {
            const std::string_view port = authority.substr(1);
            for (const char c : port) {
                if (!isDigit(c)) {
                    return std::nullopt;
                }
            }
            url.m_port = std::string(port);
        }
        url.m_host = std::string(host);
    } else if (!url.m_scheme) {
        // A relative path must not look like a scheme: no ":" in its first segment.
        const std::string_view firstSegment = rest.substr(0, rest.find('/'));
        // This also catches a malformed scheme: "1a:b" is refused here, whereas "./1a:b" is a
        // valid relative path.
        if (firstSegment.find(':') != std::string_view::npos) {
            return std::nullopt;
        }
    }

    if (!isValidComponent(rest, pathAllowed())) {
        return std::nullopt;
    }
    url.m_path = std::string(rest);
    return url;
}

Url Url::fileUrl(std::string_view path) {
    std::string absolutePath(path);
    if (absolutePath.empty() || absolutePath.front() != '/') {
        absolutePath.insert(absolutePath.begin(), '/');
    }
    Url url;
    url.m_scheme = "file";
    url.m_host = "";
    url.m_path = percentEncode(absolutePath, pathAllowed());
    url.m_text = "file://" + url.m_path;
    return url;
}

// The scheme is stored as written, so "FILE" has to be lowered before comparing. The cast to
// unsigned char is needed because std::tolower is undefined for negative values other than EOF.
bool Url::isFileUrl() const {
    if (!m_scheme || m_scheme->size() != 4) {
        return false;
    }
    std::string lower;
    for (const char c : *m_scheme) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lower == "file";
}

} // namespace vestril

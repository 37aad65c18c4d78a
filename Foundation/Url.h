#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace vestril {

// The bytes that percent-encoding leaves alone; every other byte becomes "%" and two upper-case
// hexadecimal digits.
using PercentEncodingSet = std::bitset<256>;

// An address after RFC 3986: a URI or a relative reference. Parsing is strict for ASCII (every
// character must be allowed where it stands, every "%" starts a valid escape); bytes beyond ASCII
// are taken as UTF-8 and percent-encoded, as for an IRI.
class Url {
public:
    // The address of the text, or none when the text is no valid URI reference.
    static std::optional<Url> parse(std::string_view text);

    // The file address of a path; a path without a leading "/" is taken from the root folder.
    static Url fileUrl(std::string_view path);

    static std::string percentEncode(std::string_view text, const PercentEncodingSet& allowed);
    // Turns every valid escape back into its byte; anything else stays as it is.
    static std::string percentDecode(std::string_view text);

    // Unreserved characters, sub-delimiters, ":", "@" and "/": what a path may hold unencoded.
    static const PercentEncodingSet& pathAllowed();

    // The whole address text, percent-encoded.
    const std::string& absoluteString() const { return m_text; }

    // The scheme as written, when there is one.
    const std::optional<std::string>& scheme() const { return m_scheme; }
    bool hasScheme() const { return m_scheme.has_value(); }
    bool isFileUrl() const;

    // The authority parts, when the address has an authority ("//" after the scheme).
    const std::optional<std::string>& host() const { return m_host; }
    const std::optional<std::string>& port() const { return m_port; }
    const std::optional<std::string>& userInfo() const { return m_userInfo; }

    // The path as written (percent-encoded) and with its escapes decoded.
    const std::string& percentEncodedPath() const { return m_path; }
    std::string path() const { return percentDecode(m_path); }

    const std::optional<std::string>& query() const { return m_query; }
    const std::optional<std::string>& fragment() const { return m_fragment; }

    friend bool operator==(const Url& lhs, const Url& rhs) { return lhs.m_text == rhs.m_text; }

private:
    Url() = default;

    std::string m_text;
    std::optional<std::string> m_scheme;
    std::optional<std::string> m_userInfo;
    std::optional<std::string> m_host;
    std::optional<std::string> m_port;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

} // namespace vestril

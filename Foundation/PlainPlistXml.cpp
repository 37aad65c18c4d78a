#include "Foundation/PlainPlistXml.h"

#include "Foundation/PlistInputGuard.h"
#include "Foundation/Utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vestril {

namespace {

// Thrown at the first thing outside the subset; never leaves this file.
struct OutsideSubset {};

constexpr std::string_view plainDeclarations[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<?xml version="1.0" encoding="utf-8"?>)",
    R"(<?xml version="1.0"?>)",
};
constexpr std::string_view plainDoctype =
    R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)";
constexpr std::string_view plainRoots[] = {R"(<plist version="1.0">)", "<plist>"};

class PlainParser {
public:
    explicit PlainParser(std::string_view xml) : m_xml(xml) {
        // Room for the open containers of a usual document at once, rather than a growth of each
        // stack through every size up to it (each a larger heap block, copied).
        m_entries.reserve(pendingAtFirst);
        m_elements.reserve(pendingAtFirst);
    }

    PlistValue document() {
        for (const auto declaration : plainDeclarations) {
            if (skip(declaration)) {
                break;
            }
        }
        skipSpace();
        if (skip(plainDoctype)) {
            skipSpace();
        }
        bool hasRoot = false;
        for (const auto root : plainRoots) {
            hasRoot = hasRoot || skip(root);
        }
        if (!hasRoot) {
            throw OutsideSubset{};
        }
        countValue();
        skipSpace();
        PlistValue root = value(0);
        skipSpace();
        expect("</plist>");
        skipSpace();
        if (m_at != m_xml.size()) {
            throw OutsideSubset{};
        }
        return root;
    }

private:
    bool skip(std::string_view literal) {
        if (m_xml.substr(m_at, literal.size()) != literal) {
            return false;
        }
        m_at += literal.size();
        return true;
    }

    void expect(std::string_view literal) {
        if (!skip(literal)) {
            throw OutsideSubset{};
        }
    }

    // Carriage returns are left to the general reader: XML folds them into line feeds.
    void skipSpace() {
        while (m_at < m_xml.size() && (m_xml[m_at] == ' ' || m_xml[m_at] == '\t' || m_xml[m_at] == '\n')) {
            ++m_at;
        }
    }

    void countValue() {
        if (++m_valueCount > PlistInputGuard::maximumValueCount) {
            throw OutsideSubset{};
        }
    }

    // The lowercase name of the start tag at the current position; `isEmpty` tells "<name/>".
    std::string_view startTag(bool& isEmpty) {
        expect("<");
        const std::size_t start = m_at;
        while (m_at < m_xml.size() && m_xml[m_at] >= 'a' && m_xml[m_at] <= 'z') {
            ++m_at;
        }
        const std::string_view name = m_xml.substr(start, m_at - start);
        isEmpty = skip("/>");
        if (!isEmpty) {
            expect(">");
        }
        countValue();
        return name;
    }

    void endTag(std::string_view name) {
        expect("</");
        expect(name);
        expect(">");
    }

    // What a byte of a text asks of its scan: nothing (printable ASCII, tab, line feed), or one
    // of the cases below. One look-up per byte, so a run of plain bytes costs one branch each.
    enum class TextByte : unsigned char { plain, tagStart, entityStart, control, nonAscii };

    static constexpr std::array<TextByte, 256> textBytes = [] {
        std::array<TextByte, 256> kinds{};
        for (std::size_t byte = 0; byte < kinds.size(); ++byte) {
            kinds[byte] = byte >= 0x80                                  ? TextByte::nonAscii
                          : byte < 0x20 && byte != '\t' && byte != '\n' ? TextByte::control
                                                                        : TextByte::plain;
        }
        kinds['<'] = TextByte::tagStart;
        kinds['&'] = TextByte::entityStart;
        return kinds;
    }();

    // The text up to the next tag, with the five named entities replaced.
    [[gnu::hot]] std::string text() {
        std::string result;
        std::size_t runStart = m_at;
        // Most texts are ASCII, which needs no check of its sequences.
        bool isAscii = true;
        while (true) {
            while (m_at < m_xml.size() &&
                   textBytes[static_cast<unsigned char>(m_xml[m_at])] == TextByte::plain) {
                ++m_at;
            }
            if (m_at >= m_xml.size()) {
                throw OutsideSubset{};
            }
            const TextByte kind = textBytes[static_cast<unsigned char>(m_xml[m_at])];
            if (kind == TextByte::tagStart) {
                break;
            }
            if (kind == TextByte::entityStart) {
                result.append(m_xml.substr(runStart, m_at - runStart));
                result.push_back(entity());
                runStart = m_at;
                continue;
            }
            if (kind == TextByte::control) {
                throw OutsideSubset{};
            }
            isAscii = false;
            ++m_at;
        }
        result.append(m_xml.substr(runStart, m_at - runStart));
        if (!isAscii && !isValidUtf8(result)) {
            throw OutsideSubset{};
        }
        return result;
    }

    char entity() {
        static constexpr std::pair<std::string_view, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [name, character] : entities) {
            if (skip(name)) {
                return character;
            }
        }
        throw OutsideSubset{};
    }

    // The raw text of a number element, which holds no markup.
    std::string_view numberText() {
        const std::size_t start = m_at;
        while (m_at < m_xml.size() && m_xml[m_at] != '<') {
            ++m_at;
        }
        return m_xml.substr(start, m_at - start);
    }

    // Integers in the form the general reader would rewrite them to: plain decimal, no sign but a
    // minus, no leading zero, within the signed 64-bit range.
    static PlistValue integer(std::string_view text) {
        const bool negative = !text.empty() && text.front() == '-';
        const std::string_view digits = negative ? text.substr(1) : text;
        if (digits.empty() || (digits.front() == '0' && (digits.size() > 1 || negative))) {
            throw OutsideSubset{};
        }
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size()) {
            throw OutsideSubset{};
        }
        return PlistValue(PlistInteger::fromSigned(value));
    }

    static PlistValue real(std::string_view text) {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
            !std::isfinite(value)) {
            throw OutsideSubset{};
        }
        return PlistValue(value);
    }

    [[gnu::hot]] PlistValue value(std::size_t depth) {
        bool isEmpty = false;
        const std::string_view name = startTag(isEmpty);
        if (name == "dict") {
            return isEmpty ? PlistValue(PlistDictionary()) : dictionary(depth);
        }
        if (name == "array") {
            return isEmpty ? PlistValue(std::vector<PlistValue>()) : array(depth);
        }
        if (name == "true" || name == "false") {
            if (!isEmpty) {
                throw OutsideSubset{};
            }
            return PlistValue(name == "true");
        }
        if (isEmpty) {
            if (name != "string") {
                throw OutsideSubset{};
            }
            return PlistValue(std::string());
        }
        if (name == "string") {
            PlistValue result(text());
            endTag(name);
            return result;
        }
        if (name == "integer" || name == "real") {
            const std::string_view number = numberText();
            PlistValue result = name == "integer" ? integer(number) : real(number);
            endTag(name);
            return result;
        }
        throw OutsideSubset{};
    }

    // Reads the items of a container, each after the spaces before it, up to its end tag.
    template <class ReadItem> void untilEnd(std::string_view end, ReadItem readItem) {
        while (true) {
            skipSpace();
            if (skip(end)) {
                return;
            }
            readItem();
        }
    }

    void enter(std::size_t depth) const {
        if (depth + 1 >= PlistInputGuard::maximumDepth) {
            throw OutsideSubset{};
        }
    }

    // Entries and elements gather on a stack shared by every level and move into a container of
    // their exact count once it closes, as the general reader's are.
    PlistValue dictionary(std::size_t depth) {
        enter(depth);
        const std::size_t first = m_entries.size();
        untilEnd("</dict>", [&] {
            expect("<key>");
            countValue();
            std::string key = text();
            endTag("key");
            skipSpace();
            PlistValue entry = value(depth + 1);
            m_entries.emplace_back(std::move(key), std::move(entry));
        });
        PlistDictionary entries;
        entries.reserve(m_entries.size() - first);
        for (std::size_t i = first; i < m_entries.size(); ++i) {
            entries.insertOrAssign(std::move(m_entries[i].first), std::move(m_entries[i].second));
        }
        // A repeated key is left to the general reader, whose choice of value stands.
        if (entries.size() != m_entries.size() - first) {
            throw OutsideSubset{};
        }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(first), m_entries.end());
        return PlistValue(std::move(entries));
    }

    PlistValue array(std::size_t depth) {
        enter(depth);
        const std::size_t first = m_elements.size();
        untilEnd("</array>", [&] {
            PlistValue element = value(depth + 1);
            m_elements.push_back(std::move(element));
        });
        std::vector<PlistValue> elements(
            std::make_move_iterator(m_elements.begin() + static_cast<std::ptrdiff_t>(first)),
            std::make_move_iterator(m_elements.end()));
        m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(first), m_elements.end());
        return PlistValue(std::move(elements));
    }

    std::string_view m_xml;
    std::size_t m_at = 0;
    std::size_t m_valueCount = 0;
    static constexpr std::size_t pendingAtFirst = 64;

    std::vector<PlistDictionary::Entry> m_entries;
    std::vector<PlistValue> m_elements;
};

} // namespace

std::optional<PlistValue> readPlainPlistXml(std::string_view xml) {
    try {
        return PlainParser(xml).document();
    } catch (const OutsideSubset&) {
        return std::nullopt;
    }
}

} // namespace vestril

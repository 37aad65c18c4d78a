/*
 * Screens raw property-list bytes before they are parsed, by two separate routes. The XML route
 * scans the markup once from left to right, counting values and open containers, and copies text
 * only where a number has to be spelled anew. The binary route first loads the table of object
 * offsets, which settles that each object starts in bounds, and then walks the objects from the
 * top one with a stack of its own instead of recursion. Both routes share the limits on depth and
 * value count and report a refusal by throwing PlistReadError. Neither builds a value: parsing is
 * left to the caller.
 */
#include "Foundation/PlistInputGuard.h"

#include "Foundation/PlistReadError.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace vestril {

namespace {

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The result is a view into the argument, so it lives only as long as that text does. Text of
// nothing but spaces comes back empty, which the number readers test for.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isXmlSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool startsWith(std::string_view text, std::size_t position, std::string_view prefix) {
    return text.substr(position, prefix.size()) == prefix;
}

// Keeps messages short whatever the input holds: a text of 41 characters is quoted as its first 40
// followed by "...".
std::string shortened(std::string_view text) {
    constexpr std::size_t limit = 40;
    return text.size() <= limit ? std::string(text) : std::string(text.substr(0, limit)) + "...";
}

// Decimal (or "0x" hexadecimal) integer text in plain decimal, within the signed and unsigned
// 64-bit ranges.
std::string canonicalInteger(std::string_view content) {
    std::string_view text = trimmed(content);
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts neither "+" nor "-" for an
    // unsigned type. A second sign, as in "+-5", is therefore refused by the parse below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // std::from_chars does not take the "0x" prefix itself. A bare "0x" is too short for this
    // branch, stays decimal and is refused at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The parse stops quietly at the first character it cannot use, so "12a" is caught only by
    // comparing the end. A number with too many digits is consumed whole, passes this test and
    // gets the range message below.
    if (text.empty() || end != text.data() + text.size() || error == std::errc::invalid_argument) {
        throw PlistReadError("the integer text '" + shortened(content) + "' is no integer");
    }
    // This is 9223372036854775808, one more than the largest signed value, so
    // "-9223372036854775808" is accepted and "-9223372036854775809" refused. Without a minus sign,
    // the full unsigned range is open.
    constexpr auto lowestMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    if (error == std::errc::result_out_of_range || (negative && magnitude > lowestMagnitude)) {
        throw PlistReadError("the integer " + shortened(content) + " is out of range");
    }
    // Handled apart so that "-0" does not keep its sign.
    if (magnitude == 0) {
        return "0";
    }
    // The digits are printed afresh from the parsed magnitude: "010" becomes "10" and "-0x1F"
    // becomes "-31".
    return (negative ? "-" : "") + std::to_string(magnitude);
}

// Real text in the shortest form that reads back exactly, whatever the C library's locale.
std::string canonicalReal(std::string_view content) {
    std::string_view text = trimmed(content);
    // std::from_chars reads a leading "-" but no "+". The plus sign stays in "+-1" so that this
    // text is refused instead of passing as -1.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() || error == std::errc::invalid_argument) {
        throw PlistReadError("the real text '" + shortened(content) + "' is no number");
    }
    if (error == std::errc::result_out_of_range) {
        throw PlistReadError("the real " + shortened(content) + " is out of range");
    }
    // The shortest form of a double needs far fewer than 64 characters, so the conversion cannot
    // run out of room. "1.50" comes out as "1.5".
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

// A date text as property lists write it, 2001-01-01T00:00:00Z, with every field in its range.
// libplist takes any text as some date (and asserts on some), so anything else is refused.
void checkDate(std::string_view content) {
    const std::string_view text = trimmed(content);
    // In the shape "d" stands for any digit and each other character for itself. The lengths are
    // compared first, so the loop never reads past the end of the text.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    bool matches = text.size() == shape.size();
    for (std::size_t i = 0; matches && i < shape.size(); ++i) {
        matches = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
    }
    // Only usable once the shape matches: it assumes digits at these positions and does not check
    // them.
    const auto field = [&](std::size_t position, std::size_t length) {
        int value = 0;
        for (std::size_t i = position; i < position + length; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    if (matches) {
        const int year = field(0, 4);
        const int month = field(5, 2);
        const int day = field(8, 2);
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        constexpr std::array<int, 12> monthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The month must be tested before it indexes monthDays, since month 0 would give an index
        // far outside the array. 2024-02-29 passes because the leap year raises 28 to 29, while
        // 2023-02-29 fails.
        matches = month >= 1 && month <= 12 && day >= 1 &&
                  day <= monthDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0) &&
                  field(11, 2) <= 23 && field(14, 2) <= 59 && field(17, 2) <= 59;
    }
    if (!matches) {
        throw PlistReadError("the date text '" + shortened(content) + "' is no date");
    }
}

// The position just after the ">" that closes the tag starting at `start`, skipping quoted
// attribute values; npos when there is none.
std::size_t tagEnd(std::string_view xml, std::size_t start) {
    std::size_t from = start + 1;
    while (true) {
        const std::size_t close = xml.find('>', from);
        if (close == std::string_view::npos) {
            return std::string_view::npos;
        }
        // Most tags hold no attribute: the first ">" ends them. A quote before it opens an
        // attribute value, which may hold a ">".
        std::size_t quote = from;
        while (quote < close && xml[quote] != '"' && xml[quote] != '\'') {
            ++quote;
        }
        if (quote == close) {
            return close + 1;
        }
        // The value ends at the same kind of quote that opened it, and the search for ">" resumes
        // behind it. In <a b=">"> the ">" at position 6 is passed over, the one at position 8 ends
        // the tag, and 9 is returned.
        const std::size_t closingQuote = xml.find(xml[quote], quote + 1);
        if (closingQuote == std::string_view::npos) {
            return std::string_view::npos;
        }
        from = closingQuote + 1;
    }
}

// The end of a "<!" declaration, which may hold a bracketed internal subset.
std::size_t declarationEnd(std::string_view xml, std::size_t start) {
    // A ">" between the brackets belongs to an inner declaration and must not end the outer one.
    // In <!DOCTYPE plist [<!ENTITY a "b">]> only the last ">" counts.
    int brackets = 0;
    for (std::size_t i = start + 2; i < xml.size(); ++i) {
        if (xml[i] == '[') {
            ++brackets;
        } else if (xml[i] == ']') {
            --brackets;
        } else if (xml[i] == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Callers pass a position behind the opening marker, so the marker's own characters cannot serve
// as its end: "<!-->" is not a complete comment.
std::size_t skipPast(std::string_view xml, std::size_t from, std::string_view terminator, const char* what) {
    const auto end = xml.find(terminator, from);
    if (end == std::string_view::npos) {
        throw PlistReadError(std::string("unterminated ") + what);
    }
    return end + terminator.size();
}

} // namespace

// The result views either `xml` or `rewritten`, so both must outlive its use and stay unchanged
// meanwhile. `rewritten` is cleared first, so `xml` must not be a view into it.
std::string_view PlistInputGuard::checkedXml(std::string_view xml, std::string& rewritten) {
    // Most files hold their numbers in canonical form already: the text is copied only from its
    // first number that is not.
    rewritten.clear();
    bool isRewritten = false;
    // Once rewriting has begun, everything in `xml` before this position is already represented in
    // `rewritten`. It moves only when a number is replaced, while `position` moves with the scan.
    std::size_t copiedUpTo = 0;
    std::size_t position = 0;
    std::size_t depth = 0;
    std::size_t valueCount = 0;

    while (true) {
        const auto open = xml.find('<', position);
        if (open == std::string_view::npos) {
            break;
        }
        // Elements are most of a file; the other markup constructs all start with "<!" or "<?".
        const char afterOpen = open + 1 < xml.size() ? xml[open + 1] : '\0';
        if (afterOpen == '!' || afterOpen == '?') {
            if (startsWith(xml, open, "<!--")) {
                position = skipPast(xml, open + 4, "-->", "comment");
            } else if (startsWith(xml, open, "<![CDATA[")) {
                position = skipPast(xml, open + 9, "]]>", "character data");
            } else if (afterOpen == '?') {
                position = skipPast(xml, open + 2, "?>", "processing instruction");
            } else {
                position = declarationEnd(xml, open);
                if (position == std::string_view::npos) {
                    throw PlistReadError("unterminated declaration");
                }
            }
            continue;
        }

        const auto close = tagEnd(xml, open);
        if (close == std::string_view::npos) {
            throw PlistReadError("unterminated tag");
        }
        // `close` lies one past the ">", so two is subtracted to drop both angle brackets: for
        // <key> at position 0, `close` is 5 and the three characters "key" remain.
        std::string_view tag = xml.substr(open + 1, close - open - 2);
        const bool isEndTag = !tag.empty() && tag.front() == '/';
        const bool isEmptyElement = !tag.empty() && tag.back() == '/';
        if (isEndTag) {
            tag.remove_prefix(1);
        }
        std::size_t nameLength = 0;
        while (nameLength < tag.size() && !isXmlSpace(tag[nameLength]) && tag[nameLength] != '/') {
            ++nameLength;
        }
        const std::string_view name = tag.substr(0, nameLength);
        position = close;

        if (isEndTag) {
            // The depth is unsigned, so an end tag without a matching start must not lower it
            // below zero, where it would wrap and trip the limit at the next container.
            if ((name == "array" || name == "dict") && depth > 0) {
                --depth;
            }
            continue;
        }
        // Each start tag counts, <plist> and <key> included, so the count is somewhat higher than
        // the number of values: a dictionary with one integer in a <plist> counts four.
        if (++valueCount > maximumValueCount) {
            throw PlistReadError("more than " + std::to_string(maximumValueCount) + " values");
        }
        // An empty element such as <dict/> has no end tag that would lower the depth again, so it
        // must not raise it. The increment runs only when the tests before it hold.
        if ((name == "array" || name == "dict") && !isEmptyElement && ++depth > maximumDepth) {
            throw PlistReadError("nesting deeper than " + std::to_string(maximumDepth) + " levels");
        }
        if (name != "date" && name != "integer" && name != "real") {
            continue;
        }
        // Must come before the content is cut out: after an empty element, the text up to the next
        // "<" belongs to whatever follows it.
        if (isEmptyElement) {
            throw PlistReadError("an empty <" + std::string(name) + "/> element holds no value");
        }
        // With no further "<", find gives npos, the largest size, and the minimum turns it into
        // the end of the text.
        const auto contentEnd = std::min(xml.find('<', close), xml.size());
        const std::string_view content = xml.substr(close, contentEnd - close);
        if (name == "date") {
            checkDate(content);
            continue;
        }
        const std::string canonical = name == "integer" ? canonicalInteger(content) : canonicalReal(content);
        position = contentEnd;
        // The comparison is with the untrimmed content, so " 5 " counts as different and is
        // replaced by "5".
        if (canonical == content) {
            continue;
        }
        if (!isRewritten) {
            rewritten.reserve(xml.size());
            isRewritten = true;
        }
        // Copies everything since the last replacement, up to and including the number's start
        // tag. For <integer>010</integer> that adds the tag, then "10", and copying later resumes
        // at the end tag.
        rewritten.append(xml.substr(copiedUpTo, close - copiedUpTo));
        rewritten.append(canonical);
        copiedUpTo = contentEnd;
    }
    if (!isRewritten) {
        return xml;
    }
    rewritten.append(xml.substr(copiedUpTo));
    return rewritten;
}

namespace {

// Gives checked access to the objects of a binary property list. It keeps a view, so the bytes
// must outlive it. The constructor validates the trailer and each offset, which lets the other
// methods read an object's marker without testing again; what the marker announces is checked when
// it is read.
class BinaryObjectTable {
public:
    explicit BinaryObjectTable(std::string_view bytes) : m_bytes(bytes) {
        constexpr std::size_t headerSize = 8;
        constexpr std::size_t trailerSize = 32;
        if (bytes.size() < headerSize + trailerSize) {
            throw PlistReadError("the binary property list is truncated");
        }
        const std::size_t trailer = bytes.size() - trailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_referenceSize = byteAt(trailer + 7);
        const std::uint64_t objectCount = number(trailer + 8, 8);
        m_topObject = number(trailer + 16, 8);
        const std::uint64_t tableOffset = number(trailer + 24, 8);
        // The order matters: the offset size is known to be nonzero before it divides, and the
        // table to start no later than the trailer before the subtraction. Dividing avoids a
        // product that could overflow: 10 bytes of table with 2-byte offsets hold at most 5
        // objects.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 ||
            objectCount == 0 || m_topObject >= objectCount || tableOffset < headerSize ||
            tableOffset > trailer || objectCount > (trailer - tableOffset) / m_offsetSize) {
            throw PlistReadError("the binary property list has a malformed trailer");
        }
        // The offset table begins where the objects end, so this is also the upper bound for
        // object content.
        m_objectsEnd = static_cast<std::size_t>(tableOffset);
        m_offsets.reserve(static_cast<std::size_t>(objectCount));
        for (std::uint64_t i = 0; i < objectCount; ++i) {
            const std::uint64_t offset =
                number(m_objectsEnd + static_cast<std::size_t>(i) * m_offsetSize, m_offsetSize);
            if (offset < headerSize || offset >= m_objectsEnd) {
                throw PlistReadError("the binary property list has an object offset out of bounds");
            }
            m_offsets.push_back(static_cast<std::size_t>(offset));
        }
    }

    std::size_t objectCount() const { return m_offsets.size(); }
    std::size_t topObject() const { return static_cast<std::size_t>(m_topObject); }

    // The references held by a container object; none for a scalar. The keys of a dictionary
    // must be texts without NUL: libplist asserts on anything else and ends the process.
    std::vector<std::size_t> references(std::size_t object) const {
        const unsigned marker = byteAt(m_offsets[object]);
        const unsigned type = marker >> 4;
        // Arrays, ordered sets, sets and dictionaries (keys, then values).
        if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) {
            return {};
        }
        const auto [count, position] = lengthAndStart(object);
        const std::uint64_t perEntry = type == 0xD ? 2 : 1;
        // Two divisions replace a product that could overflow. With 7 bytes left and 2-byte
        // references, a dictionary may have 7 / 2 / 2 = 1 entry.
        if (count > (m_objectsEnd - position) / m_referenceSize / perEntry) {
            throw PlistReadError("the binary property list has a container beyond its object table");
        }
        std::vector<std::size_t> result;
        result.reserve(static_cast<std::size_t>(count * perEntry));
        for (std::uint64_t i = 0; i < count * perEntry; ++i) {
            const std::uint64_t reference =
                number(position + static_cast<std::size_t>(i) * m_referenceSize, m_referenceSize);
            if (reference >= m_offsets.size()) {
                throw PlistReadError("the binary property list has a reference out of bounds");
            }
            result.push_back(static_cast<std::size_t>(reference));
        }
        if (type == 0xD) {
            for (std::uint64_t i = 0; i < count; ++i) {
                checkKey(result[static_cast<std::size_t>(i)]);
            }
        }
        return result;
    }

private:
    // The length in an object's marker, or in the integer that follows it, and where the
    // object's content starts.
    std::pair<std::uint64_t, std::size_t> lengthAndStart(std::size_t object) const {
        std::size_t position = m_offsets[object];
        // The low four bits hold the length, 15 meaning that an integer follows. The marker 0xD3
        // is a dictionary of three entries; the bytes AF 11 01 00 are an array of 256 whose
        // content starts four bytes after its marker.
        std::uint64_t length = byteAt(position) & 0x0F;
        ++position;
        if (length == 0x0F) {
            const unsigned lengthMarker = position < m_objectsEnd ? byteAt(position) : 0;
            if ((lengthMarker >> 4) != 0x1 || (lengthMarker & 0x0F) > 3) {
                throw PlistReadError("the binary property list has a malformed length");
            }
            const std::size_t size = std::size_t{1} << (lengthMarker & 0x0F);
            length = number(position + 1, size);
            position += 1 + size;
        }
        // Callers subtract this position from m_objectsEnd, which would wrap if it lay beyond.
        if (position > m_objectsEnd) {
            throw PlistReadError("the binary property list has an object beyond its object table");
        }
        return {length, position};
    }

    void checkKey(std::size_t object) const {
        const unsigned type = byteAt(m_offsets[object]) >> 4;
        if (type != 0x5 && type != 0x6) {
            throw PlistReadError("a dictionary key is no text");
        }
        const auto [length, start] = lengthAndStart(object);
        const std::size_t unitSize = type == 0x6 ? 2 : 1;
        if (length > (m_objectsEnd - start) / unitSize) {
            throw PlistReadError("the binary property list has a text beyond its object table");
        }
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t unit = start + i * unitSize;
            // A two-byte unit is NUL only if both bytes are zero: 00 41 is the letter A.
            if (byteAt(unit) == 0 && (unitSize == 1 || byteAt(unit + 1) == 0)) {
                throw PlistReadError("a dictionary key holds a NUL character");
            }
        }
    }

    // The cast keeps bytes from 0x80 up from turning negative where char is signed. There is no
    // bounds check, so callers must have made one.
    unsigned byteAt(std::size_t position) const { return static_cast<unsigned char>(m_bytes[position]); }

    // Reads the most significant byte first: 01 02 gives 258. Sizes must not exceed 8, or the
    // upper bytes would be shifted out.
    std::uint64_t number(std::size_t position, std::size_t size) const {
        if (position > m_bytes.size() || size > m_bytes.size() - position) {
            throw PlistReadError("the binary property list is truncated");
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value = (value << 8) | byteAt(position + i);
        }
        return value;
    }

    std::string_view m_bytes;
    std::size_t m_offsetSize = 0;
    std::size_t m_referenceSize = 0;
    std::uint64_t m_topObject = 0;
    std::size_t m_objectsEnd = 0;
    std::vector<std::size_t> m_offsets;
};

} // namespace

void PlistInputGuard::checkBinary(std::string_view bytes) {
    const BinaryObjectTable table(bytes);

    // An open object is on the stack now, so meeting it again means a cycle. A done object has its
    // final count and is not walked again, which keeps the walk short even where sharing makes the
    // expansion huge.
    enum class State : std::uint8_t { unvisited, open, done };
    std::vector<State> states(table.objectCount(), State::unvisited);
    // Values an object stands for once every reference is expanded, saturated above the limit.
    std::vector<std::size_t> expandedCounts(table.objectCount(), 0);

    struct Frame {
        std::size_t object;
        std::vector<std::size_t> references;
        std::size_t next = 0;
        // Starts at one for the object itself; the counts of its children are added as they
        // finish.
        std::size_t count = 1;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{table.topObject(), table.references(table.topObject())});
    states[table.topObject()] = State::open;

    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.references.size()) {
            const std::size_t child = frame.references[frame.next++];
            if (states[child] == State::open) {
                throw PlistReadError("the binary property list refers to itself");
            }
            if (states[child] == State::done) {
                // Stopping one above the limit keeps the sum from overflowing while still showing
                // the excess. Arrays that each hold the previous one twice count 3, 7, 15 and so
                // on, and pass a million at the nineteenth level.
                frame.count = std::min(frame.count + expandedCounts[child], maximumValueCount + 1);
                continue;
            }
            // The extra frame leaves room for a scalar inside 512 nested containers.
            if (stack.size() >= maximumDepth + 1) {
                throw PlistReadError("nesting deeper than " + std::to_string(maximumDepth) + " levels");
            }
            states[child] = State::open;
            // The push may move the stack's storage and leave `frame` dangling, so the loop starts
            // over at once.
            stack.push_back(Frame{child, table.references(child)});
            continue;
        }
        // Copied out because pop_back destroys the frame.
        const std::size_t object = frame.object;
        const std::size_t count = frame.count;
        stack.pop_back();
        states[object] = State::done;
        expandedCounts[object] = count;
        if (count > maximumValueCount) {
            throw PlistReadError("more than " + std::to_string(maximumValueCount) + " values");
        }
        if (!stack.empty()) {
            Frame& parent = stack.back();
            parent.count = std::min(parent.count + count, maximumValueCount + 1);
        }
    }
}

} // namespace vestril

/*
 * Serializes a value tree along two separate paths. The XML path appends text recursively to one
 * string; the binary path first mirrors the tree as libplist nodes and then has libplist encode
 * them. Both apply the same checks to texts and dates while they walk, so an unwritable value
 * throws midway and the caller gets no partial output. Recursion follows the nesting of the tree,
 * so stack use grows with its depth.
 */
#include "Foundation/PlistWriter.h"

#include "Foundation/LibplistSupport.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/Utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace vestril {

namespace {

// The dates that both the XML form and libplist's 32-bit date interface carry.
void checkWritableDate(const PlistDate& date) {
    const double seconds = date.secondsSinceReferenceDate;
    // The finite test comes first because NaN would pass both comparisons. What remains truncates
    // to a whole second that fits 32 bits, roughly December 1932 to January 2069.
    if (!std::isfinite(seconds) || seconds < std::numeric_limits<std::int32_t>::min() + 1.0 ||
        seconds >= std::numeric_limits<std::int32_t>::max()) {
        throw PlistWriteError("a date is out of range");
    }
}

// Texts reach libplist as C strings, which end at the first NUL: "a", NUL, "b" would silently
// become "a".
void checkText(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        throw PlistWriteError("a text holds a NUL character");
    }
    if (!isValidUtf8(text)) {
        throw PlistWriteError("a text is not valid UTF-8");
    }
}

// Also validates, so writeXml needs no separate checkText call. Going byte by byte is sound in
// UTF-8, where the bytes of a multi-byte character are all 0x80 or above and cannot equal a markup
// character. Quotes stay as they are because the result is used only as element content, not in
// attributes.
std::string escaped(const std::string& text) {
    checkText(text);
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        default:
            result.push_back(c);
        }
    }
    return result;
}

// Packs up to three bytes into 24 bits and emits four 6-bit digits, with "=" for digits that have
// no input byte. The single byte 0x4D gives group 0x4D0000, digits 19 and 16, and so "TQ==". Empty
// input gives an empty string.
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string result;
    result.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t available = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (available > 1) {
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        if (available > 2) {
            group |= bytes[i + 2];
        }
        result.push_back(alphabet[(group >> 18) & 0x3F]);
        result.push_back(alphabet[(group >> 12) & 0x3F]);
        result.push_back(available > 1 ? alphabet[(group >> 6) & 0x3F] : '=');
        result.push_back(available > 2 ? alphabet[group & 0x3F] : '=');
    }
    return result;
}

std::string realText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-infinity" : "+infinity";
    }
    std::array<char, 64> buffer{};
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // whatever the locale. That is far below 64 characters, so the error code needs no test. No
    // terminator is written, hence the explicit end.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Each case writes a complete element with its newline. The opening indentation is already out
// before the switch, so only closing tags and keys add tabs themselves.
void writeXml(const PlistValue& value, std::string& out, std::size_t indent) {
    const std::string tabs(indent, '\t');
    out += tabs;
    switch (value.kind()) {
    case PlistValue::Kind::dictionary: {
        const auto& dictionary = *value.asDictionary();
        if (dictionary.empty()) {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        for (const auto& [key, entry] : dictionary.entries()) {
            out += tabs + "\t<key>" + escaped(key) + "</key>\n";
            writeXml(entry, out, indent + 1);
        }
        out += tabs + "</dict>\n";
        return;
    }
    case PlistValue::Kind::array: {
        const auto& elements = *value.asArray();
        if (elements.empty()) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const auto& element : elements) {
            writeXml(element, out, indent + 1);
        }
        out += tabs + "</array>\n";
        return;
    }
    case PlistValue::Kind::string:
        out += "<string>" + escaped(*value.asString()) + "</string>\n";
        return;
    case PlistValue::Kind::integer:
        out += "<integer>" + value.asInteger()->description() + "</integer>\n";
        return;
    case PlistValue::Kind::real:
        out += "<real>" + realText(*value.asReal()) + "</real>\n";
        return;
    case PlistValue::Kind::boolean:
        out += *value.asBoolean() ? "<true/>\n" : "<false/>\n";
        return;
    case PlistValue::Kind::date:
        // description() accepts a far wider range and would print "invalid date" for NaN, so the
        // check has to come before it. Fractions round down: 1.9 seconds is written as second 1.
        checkWritableDate(*value.asDate());
        out += "<date>" + value.asDate()->description() + "</date>\n";
        return;
    case PlistValue::Kind::data:
        out += "<data>" + base64(value.asData()->bytes) + "</data>\n";
        return;
    }
}

plist_t integerNode(const PlistInteger& integer) {
    // A negative value passes as its two's-complement bits. -1 becomes the same 64 bits as
    // 18446744073709551615, which is why values above the signed range must take the other route.
    if (const auto value = integer.signedValue()) {
        return plist_new_uint(static_cast<std::uint64_t>(*value));
    }
    // plist_new_uint cannot mark a value above the signed range; its XML reader can.
    const std::string xml = "<plist><integer>" + integer.description() + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
    return node;
}

// Each level owns its node through a holder until the parent takes it, so an exception deeper in
// the tree releases what was built so far.
libplist::NodeHolder toNode(const PlistValue& value) {
    switch (value.kind()) {
    case PlistValue::Kind::dictionary: {
        libplist::NodeHolder node(plist_new_dict());
        for (const auto& [key, entry] : value.asDictionary()->entries()) {
            checkText(key);
            // A libplist container frees its children along with itself, so the child's holder
            // must give up ownership here or the node would be freed twice. The same holds for
            // array elements below.
            plist_dict_set_item(node.get(), key.c_str(), toNode(entry).release());
        }
        return node;
    }
    case PlistValue::Kind::array: {
        libplist::NodeHolder node(plist_new_array());
        for (const auto& element : *value.asArray()) {
            plist_array_append_item(node.get(), toNode(element).release());
        }
        return node;
    }
    case PlistValue::Kind::string:
        checkText(*value.asString());
        return libplist::NodeHolder(plist_new_string(value.asString()->c_str()));
    case PlistValue::Kind::integer:
        return libplist::NodeHolder(integerNode(*value.asInteger()));
    case PlistValue::Kind::real:
        return libplist::NodeHolder(plist_new_real(*value.asReal()));
    case PlistValue::Kind::boolean:
        return libplist::NodeHolder(plist_new_bool(*value.asBoolean() ? 1 : 0));
    case PlistValue::Kind::date: {
        const PlistDate& date = *value.asDate();
        checkWritableDate(date);
        // libplist adds the two, each with its own sign.
        const double whole = std::trunc(date.secondsSinceReferenceDate);
        // Truncation gives both parts the same sign: -1.25 becomes -1 and -250000. Rounding can
        // reach a full 1000000, which still adds up correctly.
        const auto microseconds =
            static_cast<std::int32_t>(std::lround((date.secondsSinceReferenceDate - whole) * 1e6));
        return libplist::NodeHolder(plist_new_date(static_cast<std::int32_t>(whole), microseconds));
    }
    case PlistValue::Kind::data: {
        const auto& bytes = value.asData()->bytes;
        // Data goes in with its length, unlike text, so zero bytes inside it are kept.
        return libplist::NodeHolder(plist_new_data(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::uint64_t>(bytes.size())));
    }
    }
    // Reached only if the kind is outside the enumeration, as each case above returns.
    throw PlistWriteError("unknown kind of value");
}

} // namespace

std::string PlistWriter::toXml(const PlistValue& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    writeXml(value, out, 0);
    out += "</plist>\n";
    return out;
}

std::string PlistWriter::toBinary(const PlistValue& value) {
    // Declared before the tree so that it covers building it, where integerNode may parse XML, as
    // well as encoding it, and is undone only after the nodes are released.
    const libplist::ScopedCLocale cLocale;
    const libplist::NodeHolder root = toNode(value);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    // Success is judged by the output pointer, which starts as null.
    if (!bytes) {
        throw PlistWriteError("libplist produced no output");
    }
    // The length is needed because binary output can contain zero bytes. The copy must be made
    // before the buffer goes back to libplist, which allocated it.
    std::string result(bytes, length);
    plist_to_bin_free(bytes);
    return result;
}

} // namespace vestril

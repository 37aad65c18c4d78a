/*
 * Turns property-list bytes into a PlistValue tree, by a short way or a general one. Input without
 * the binary marker is first offered to the plain reader, and whatever that declines goes on to
 * the general way. There the guard checks the bytes, libplist parses them into nodes, and a
 * recursive conversion copies the nodes into the program's own values. The guard must run before
 * the parse, because its limits bound the nesting and expansion libplist has to deal with. Reading
 * a file adds a size limit and then joins the same path.
 */
#include "Foundation/PlistReader.h"

#include "Foundation/BoundedFile.h"

#include "Foundation/LibplistSupport.h"
#include "Foundation/PlainPlistXml.h"
#include "Foundation/PlistInputGuard.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/Utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace vestril {

namespace {

constexpr std::string_view binaryMagic = "bplist00";

// libplist hides whether an integer with the top bit set is negative or above the signed
// range; its XML form tells.
bool isAboveSignedRange(plist_t node) {
    libplist::NodeHolder copy(plist_copy(node));
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(copy.get(), &xml, &length);
    // Without an XML form the answer is false, and the caller then takes the bits as a signed
    // number.
    if (!xml) {
        return false;
    }
    const std::string_view text(xml, length);
    // `text` views libplist's buffer, so the search has to finish before the buffer is freed.
    const bool negative = text.find("<integer>-") != std::string_view::npos;
    plist_to_xml_free(xml);
    return !negative;
}

// Texts travel on as UTF-8; a file in another encoding is refused rather than garbled.
std::string checkedText(std::string text) {
    if (!isValidUtf8(text)) {
        throw PlistReadError("a text is not valid UTF-8");
    }
    return text;
}

PlistValue convert(plist_t node, std::size_t depth, PlistReader::RepeatedKeys repeatedKeys) {
    // Ends the recursion by itself, whatever the tree. The innermost value inside 512 nested
    // containers arrives with depth 512, so input within the guard's limit is not refused here.
    if (depth > PlistInputGuard::maximumDepth + 1) {
        throw PlistReadError("nesting too deep");
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PlistValue(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        // Only bits above the signed maximum are ambiguous: all 64 bits set may mean -1 or
        // 18446744073709551615. Smaller values skip the costly detour through XML.
        if (bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
            isAboveSignedRange(node)) {
            return PlistValue(PlistInteger::fromUnsigned(bits));
        }
        return PlistValue(PlistInteger::fromSigned(static_cast<std::int64_t>(bits)));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PlistValue(value);
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return PlistValue(
            checkedText(text ? std::string(text, static_cast<std::size_t>(length)) : std::string()));
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // libplist hands dates out as 32-bit seconds and saturates those it cannot.
        if (seconds == std::numeric_limits<std::int32_t>::min()) {
            throw PlistReadError("a date is out of range");
        }
        // The microseconds come as a magnitude: before the reference date they count backwards.
        // (Between one second before it and the reference date itself the sign is lost.)
        const double fraction = std::abs(microseconds) / 1e6;
        // For example, -5 seconds with a fraction of 250000 microseconds becomes -5.25, and 5
        // seconds with the same fraction 5.25.
        return PlistValue(PlistDate{seconds < 0 ? seconds - fraction : seconds + fraction});
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        PlistData data;
        if (bytes) {
            data.bytes.assign(bytes, bytes + length);
        }
        return PlistValue(std::move(data));
    }
    case PLIST_ARRAY: {
        std::vector<PlistValue> elements;
        const std::uint32_t count = plist_array_get_size(node);
        elements.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            elements.push_back(convert(plist_array_get_item(node, i), depth + 1, repeatedKeys));
        }
        return PlistValue(std::move(elements));
    }
    case PLIST_DICT: {
        PlistDictionary dictionary;
        dictionary.reserve(plist_dict_get_size(node));
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        // Frees the iterator also when a nested conversion throws; the holder in the loop does the
        // same for each key.
        const std::unique_ptr<void, decltype(&std::free)> iteratorHolder(iterator, &std::free);
        while (true) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            const std::unique_ptr<char, decltype(&std::free)> keyHolder(key, &std::free);
            // A null value marks the end of the dictionary.
            if (!value) {
                break;
            }
            std::string text = checkedText(key ? std::string(key) : std::string());
            // Has to be asked before the insertion, which would take the repeated key without
            // complaint and moves `text` away.
            if (repeatedKeys == PlistReader::RepeatedKeys::refuse && dictionary.contains(text)) {
                throw PlistReadError("the key \"" + text + "\" stands twice in one dictionary");
            }
            dictionary.insertOrAssign(std::move(text), convert(value, depth + 1, repeatedKeys));
        }
        return PlistValue(std::move(dictionary));
    }
    default:
        throw PlistReadError("it holds a value of a kind that configurations do not use");
    }
}

} // namespace

PlistValue PlistReader::read(std::string_view bytes) {
    // Most files are written plainly and are read without libplist's tree, the guard's pass and
    // the conversion between the two.
    if (bytes.size() <= std::numeric_limits<std::uint32_t>::max() &&
        bytes.substr(0, binaryMagic.size()) != binaryMagic) {
        // An empty result is no error here: it only means that the general way has to decide.
        // Input too large for a 32-bit length also goes there, to be refused with its message.
        if (auto plain = readPlainPlistXml(bytes)) {
            return std::move(*plain);
        }
    }
    return readGeneral(bytes);
}

PlistValue PlistReader::readGeneral(std::string_view bytes, RepeatedKeys repeatedKeys) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw PlistReadError("it is larger than 4 GiB");
    }
    const libplist::ScopedCLocale cLocale;
    plist_t root = nullptr;
    if (bytes.substr(0, binaryMagic.size()) == binaryMagic) {
        PlistInputGuard::checkBinary(bytes);
        plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    } else {
        // Declared outside the call because `xml` may view it, so it must live until libplist has
        // parsed the text.
        std::string rewritten;
        const std::string_view xml = PlistInputGuard::checkedXml(bytes, rewritten);
        plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    }
    const libplist::NodeHolder holder(root);
    if (!root) {
        throw PlistReadError("it is neither an XML nor a binary property list");
    }
    // The conversion copies texts and data bytes, so the result does not depend on the nodes once
    // they are released.
    return convert(root, 0, repeatedKeys);
}

PlistValue PlistReader::readFile(const std::filesystem::path& path) {
    auto file = BoundedFile::open(path);
    if (!file) {
        throw PlistReadError("cannot open " + path.string());
    }
    const auto bytes = file->readAll(maximumFileSize);
    if (!bytes) {
        switch (bytes.error().kind) {
        case FileReadError::Kind::notRegularFile:
            throw PlistReadError(path.string() + " is not a regular file");
        case FileReadError::Kind::tooLarge:
            throw PlistReadError(path.string() + " is larger than 64 MiB");
        // Leaves the switch for the general message below, which also serves any kind not listed.
        case FileReadError::Kind::unreadable:
            break;
        }
        throw PlistReadError("cannot read " + path.string());
    }
    return read(*bytes);
}

} // namespace vestril

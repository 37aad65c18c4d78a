// The one file of the helper's messages and secret store that speaks to libplist.
#include "Helper/WireValue.h"

#include "Foundation/PlistInputGuard.h"
#include "Foundation/PlistReadError.h"
#include "ShellCommands/Unicode.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vestril::helper {
namespace {

// plist_free releases a node with all its children, so a Node may own only the root of a tree. A
// child is released into its parent as soon as it is attached.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// For memory that libplist allocates and leaves to the caller: dictionary iterators, keys and the
// encoded bytes.
struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

constexpr std::string_view binaryMagic = "bplist00";

// Thrown from any depth of the conversion and caught in toBinaryPropertyList, so it does not reach
// callers.
struct WriteFailure {
    std::string reason;
};

// Declared ahead because NodeMaker calls it for nested values while it in turn visits with
// NodeMaker.
Node toNode(const WireValue& value);

// One overload for each alternative of WireValue's variant. If a nested value throws, the
// container built so far is freed by its Node as the exception passes.
struct NodeMaker {
    Node operator()(bool flag) const { return Node(plist_new_bool(flag ? 1 : 0)); }
    Node operator()(std::uint64_t number) const { return Node(plist_new_uint(number)); }
    Node operator()(const std::string& text) const {
        if (text.find('\0') != std::string::npos) {
            throw WriteFailure{"a text contains a null character"};
        }
        // The format holds Unicode text: other bytes would come back as something else.
        if (!commander::unicode::isValidUtf8(text)) {
            throw WriteFailure{"a text is not UTF-8"};
        }
        return Node(plist_new_string(text.c_str()));
    }
    // The length is passed along, so data may contain null bytes, unlike texts and keys, which go
    // to the library as C strings.
    Node operator()(const WireValue::Data& data) const {
        return Node(plist_new_data(data.bytes.data(), data.bytes.size()));
    }
    Node operator()(const WireValue::Array& elements) const {
        Node array(plist_new_array());
        for (const WireValue& element : elements) {
            // The array takes ownership of the released node. toNode has finished by then, so a
            // throw from it leaves nothing half attached.
            plist_array_append_item(array.get(), toNode(element).release());
        }
        return array;
    }
    Node operator()(const WireValue::Dictionary& entries) const {
        Node dictionary(plist_new_dict());
        for (const auto& [key, element] : entries) {
            if (key.find('\0') != std::string::npos) {
                throw WriteFailure{"a key contains a null character"};
            }
            plist_dict_set_item(dictionary.get(), key.c_str(), toNode(element).release());
        }
        return dictionary;
    }
};

Node toNode(const WireValue& value) {
    return std::visit(NodeMaker{}, value.value);
}

struct ReadFailure {
    std::string reason;
};

// The string is built from the reported length and not up to the first null. The three bytes a,
// null, b are therefore seen whole and refused, where a C string would silently become "a". A null
// pointer gives an empty text.
std::string textOf(const char* text, std::uint64_t length) {
    std::string result(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
    if (result.find('\0') != std::string::npos) {
        // Nothing that runs a program or names an item can carry it, and it would be cut short there.
        throw ReadFailure{"a text contains a null character"};
    }
    if (!commander::unicode::isValidUtf8(result)) {
        throw ReadFailure{"a text is not UTF-8"};
    }
    return result;
}

// Copies a tree into a WireValue, calling itself for each nesting level, so it relies on
// PlistInputGuard::checkBinary having accepted the bytes first. The node stays with the caller,
// and the pointers got from it are only borrowed.
WireValue fromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return WireValue{flag != 0};
    }
    case PLIST_UINT: {
        std::uint64_t number = 0;
        plist_get_uint_val(node, &number);
        return WireValue{number};
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return WireValue{textOf(text, length)};
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return WireValue{WireValue::Data{std::string(bytes ? bytes : "", bytes ? length : 0)}};
    }
    case PLIST_ARRAY: {
        WireValue::Array elements;
        const std::uint32_t count = plist_array_get_size(node);
        elements.reserve(count);
        for (std::uint32_t index = 0; index < count; ++index) {
            elements.push_back(fromNode(plist_array_get_item(node, index)));
        }
        return WireValue{std::move(elements)};
    }
    case PLIST_DICT: {
        WireValue::Dictionary entries;
        plist_dict_iter rawIterator = nullptr;
        plist_dict_new_iter(node, &rawIterator);
        const std::unique_ptr<void, MallocDeleter> iterator(rawIterator);
        for (;;) {
            // The library allocates a key for each entry, so each round frees its own. The element
            // still belongs to the dictionary and must not be freed. A null key marks the end.
            char* rawKey = nullptr;
            plist_t element = nullptr;
            plist_dict_next_item(node, iterator.get(), &rawKey, &element);
            const std::unique_ptr<char, MallocDeleter> key(rawKey);
            if (!key) {
                break;
            }
            WireValue converted = fromNode(element);
            // Compares with each entry read so far, so three keys cost 0 + 1 + 2 comparisons and
            // large dictionaries grow quadratically. The value was converted before this, so a
            // fault inside it is reported ahead of the repeated key.
            for (const auto& entry : entries) {
                if (entry.key == key.get()) {
                    throw ReadFailure{"the key \"" + entry.key + "\" stands twice in one dictionary"};
                }
            }
            entries.push_back({key.get(), std::move(converted)});
        }
        return WireValue{std::move(entries)};
    }
    default:
        throw ReadFailure{"it holds a kind of value that is not used here"};
    }
}

} // namespace

// Equal only when both hold the same alternative: true differs from the integer 1. Dictionaries
// are compared as lists, so the same entries in another order are not equal.
bool WireValue::operator==(const WireValue& other) const {
    return value == other.value;
}

bool operator==(const WireValue::Entry& lhs, const WireValue::Entry& rhs) {
    return lhs.key == rhs.key && lhs.value == rhs.value;
}

// The result points into this value and is valid only until the value is changed or destroyed.
const WireValue* WireValue::find(std::string_view key) const {
    const auto* entries = as<Dictionary>();
    if (entries == nullptr) {
        return nullptr;
    }
    for (const auto& [name, element] : *entries) {
        if (name == key) {
            return &element;
        }
    }
    return nullptr;
}

Result<std::string, std::string> toBinaryPropertyList(const WireValue& value) {
    Node root;
    try {
        root = toNode(value);
    } catch (const WriteFailure& fault) {
        return failure(fault.reason);
    }
    char* bytes = nullptr;
    std::uint32_t length = 0;
    // Both outputs start as null and zero, so a call that produces nothing is recognised by the
    // check below.
    plist_to_bin(root.get(), &bytes, &length);
    const std::unique_ptr<char, MallocDeleter> owned(bytes);
    if (bytes == nullptr || length == 0) {
        return failure(std::string("the property list could not be written"));
    }
    return std::string(bytes, length);
}

Result<WireValue, std::string> fromBinaryPropertyList(std::string_view bytes) {
    // The length is narrowed to 32 bits for libplist further down. Without this limit, 4294967304
    // bytes would be passed on as 8. Input shorter than the magic, empty included, fails the
    // comparison.
    if (bytes.substr(0, binaryMagic.size()) != binaryMagic || bytes.size() > UINT32_MAX) {
        return failure(std::string("it is not a binary property list"));
    }
    // The guard must come before plist_from_bin, so that the library is not given a document the
    // guard refuses.
    try {
        PlistInputGuard::checkBinary(bytes);
    } catch (const PlistReadError& error) {
        return failure(std::string(error.what()));
    }
    plist_t parsed = nullptr;
    plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &parsed);
    const Node root(parsed);
    if (!root) {
        return failure(std::string("it is not a binary property list"));
    }
    try {
        return fromNode(root.get());
    } catch (const ReadFailure& fault) {
        return failure(fault.reason);
    }
}

} // namespace vestril::helper

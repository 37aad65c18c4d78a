#include "Notifier/PropertyListCoder.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace vestril::notifier {

namespace {

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct BinaryDeleter {
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

// Keys and iterators come from malloc.
struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

} // namespace

Result<QByteArray, SerializationError> PropertyListCoder::encode(const Entries& entries) {
    Node root(plist_new_dict());
    for (const auto& [key, value] : entries) {
        // The library takes C strings: an embedded null would silently cut the text short.
        if (key.contains(QChar(u'\0')) || value.contains(QChar(u'\0'))) {
            return SerializationError{
                QStringLiteral("The value of \"%1\" contains a null character").arg(key)};
        }
        plist_dict_set_item(root.get(), key.toUtf8().constData(),
                            plist_new_string(value.toUtf8().constData()));
    }

    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    const std::unique_ptr<char, BinaryDeleter> owned(bytes);
    if (bytes == nullptr || length == 0) {
        return SerializationError{QStringLiteral("Unable to write the binary property list")};
    }
    return QByteArray(bytes, static_cast<qsizetype>(length));
}

Result<PropertyListCoder::Dictionary, SerializationError> PropertyListCoder::decode(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
        return SerializationError{QStringLiteral("The data is not a property list")};
    }
    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &parsed);
    const Node root(parsed);
    if (!root) {
        return SerializationError{QStringLiteral("The data is not a property list")};
    }
    if (plist_get_node_type(root.get()) != PLIST_DICT) {
        return SerializationError{QStringLiteral("The property list is not a dictionary")};
    }

    Dictionary dictionary;
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(root.get(), &rawIterator);
    const std::unique_ptr<void, MallocDeleter> iterator(rawIterator);
    for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), iterator.get(), &rawKey, &value);
        const std::unique_ptr<char, MallocDeleter> key(rawKey);
        if (!key) {
            break;
        }
        if (plist_get_node_type(value) == PLIST_STRING) {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(value, &length);
            dictionary[QString::fromUtf8(key.get())] =
                QString::fromUtf8(text, static_cast<qsizetype>(length));
        }
    }
    return dictionary;
}

} // namespace vestril::notifier

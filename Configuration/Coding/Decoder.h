#pragma once

#include "Configuration/Coding/CodingTrait.h"
#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/DecodingFailure.h"
#include "Configuration/Coding/PlistType.h"
#include "Foundation/PlistValue.h"
#include "Foundation/Url.h"

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vestril::config {

class KeyedDecodingContainer;
class UnkeyedDecodingContainer;
class SingleValueDecodingContainer;

namespace detail {

// The last key of a coding path and the path before it. The decoders and containers of one
// decoding share the nodes of their paths: a nested decoder adds one node instead of copying the
// whole path, and the path's text is made once per node from its parent's. The path as a list of
// keys is made only when asked for (failures). Used by one decoding at a time.
class CodingPathNode {
public:
    static std::shared_ptr<const CodingPathNode> of(const CodingPath& path);
    static std::shared_ptr<const CodingPathNode> appending(std::shared_ptr<const CodingPathNode> parent,
                                                           ConfigCodingKey key);

    const CodingPath& path() const;
    // codingPathDescription(path()).
    const std::shared_ptr<const std::string>& text() const;

    CodingPathNode() = default;
    CodingPathNode(std::shared_ptr<const CodingPathNode> parent, ConfigCodingKey key)
        : m_parent(std::move(parent)), m_key(std::move(key)) {}

private:
    void makeText() const;

    std::shared_ptr<const CodingPathNode> m_parent;
    std::optional<ConfigCodingKey> m_key;
    mutable std::shared_ptr<const CodingPath> m_path;
    mutable std::shared_ptr<const std::string> m_text;
    // Whether the components written one after the other start with "." (the text leaves out one
    // leading ".").
    mutable bool m_componentsStartWithDot = false;
};

using CodingPathPointer = std::shared_ptr<const CodingPathNode>;

// Marks the constructors that take a shared path, so that `{}` still means an empty key list.
struct SharedPath {};

} // namespace detail

// A value of the property-list tree with the coding path that leads to it.
class Decoder {
public:
    explicit Decoder(PlistValue value, CodingPath codingPath = {});
    // A copy holds its path whole, whatever the decoder it was made from refers to.
    Decoder(const Decoder& other) : m_value(other.m_value), m_codingPath(other.node()) {}
    Decoder(Decoder&& other);
    Decoder& operator=(const Decoder& other);
    Decoder& operator=(Decoder&& other);
    ~Decoder() = default;

    const PlistValue& value() const { return m_value; }
    const CodingPath& codingPath() const { return node()->path(); }
    std::string codingPathText() const { return *node()->text(); }

    // The value as a dictionary; a DecodingFailure when it is none.
    KeyedDecodingContainer keyedContainer() const;
    // The value as an array; a DecodingFailure when it is none.
    UnkeyedDecodingContainer unkeyedContainer() const;
    SingleValueDecodingContainer singleValueContainer() const;

    template <class T> T decode() const { return Coding<T>::decode(*this); }

private:
    friend class KeyedDecodingContainer;
    friend class UnkeyedDecodingContainer;
    friend class SingleValueDecodingContainer;

    Decoder(detail::SharedPath, PlistValue value, detail::CodingPathPointer codingPath)
        : m_value(std::move(value)), m_codingPath(std::move(codingPath)) {}

    // The decoder of a key's value that its container reads at once: the node of its path is made
    // only when asked for (a failure, a nested container, a copy), most values being read without
    // it. Meanwhile it refers to the key, which outlives the read.
    Decoder(detail::SharedPath, PlistValue value, detail::CodingPathPointer parent,
            const ConfigCodingKey& key)
        : m_value(std::move(value)), m_codingPath(std::move(parent)), m_pendingKey(&key) {}

    const detail::CodingPathPointer& node() const;

    PlistValue m_value;
    // The node of the path, or of its parent while a key is pending.
    mutable detail::CodingPathPointer m_codingPath;
    mutable const ConfigCodingKey* m_pendingKey = nullptr;
};

// The failure text of the typed decode operations: the failure's description, a line break,
// "Expected type: ", the type text and ".".
std::string describeWithExpectedType(std::string_view failureDescription, std::string_view typeText);

namespace detail {

// Called from a handler only: the failure being handled passes unchanged when it is a
// ConfigurationError, an allocation failure or no std::exception; any other becomes
// `decodingError` at the path with its description and the type text. Compiled once, apart
// from the decodings that succeed, which every type's would otherwise carry inline.
using PathText = std::string (*)(const void* path);
[[noreturn, gnu::cold]] void rethrowWithTypeMessage(PathText pathText, const void* path,
                                                    std::string (*typeText)());

// Decodes a value as T into `out`, an empty std::optional<T>: the one part of a keyed read that
// depends on the type, so that what surrounds it is compiled once.
using ReadValue = void (*)(const Decoder& decoder, void* out);
template <class T> [[gnu::hot]] void readInto(const Decoder& decoder, void* out) {
    static_cast<std::optional<T>*>(out)->emplace(Coding<T>::decode(decoder));
}

// Runs a decoding; a ConfigurationError passes unchanged, any other failure becomes
// `decodingError` at the path with the failure's description and T's type text.
// The path is made only on failure: most keys decode, and their paths are long texts.
template <class T, class Path, class Operation>
auto withTypeMessage(Path&& path, Operation&& operation) -> decltype(operation()) {
    try {
        return operation();
    } catch (...) {
        using PathMaker = std::remove_reference_t<Path>;
        rethrowWithTypeMessage([](const void* maker) { return (*static_cast<const PathMaker*>(maker))(); },
                               &path, &plistTypeDescription<T>);
    }
}

} // namespace detail

// A dictionary of the tree, read key by key.
class KeyedDecodingContainer {
public:
    KeyedDecodingContainer(PlistValue dictionary, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath->path(); }
    std::string codingPathText() const { return *sharedCodingPathText(); }
    // The same text, made once per path and shared by the keys that record it.
    const std::shared_ptr<const std::string>& sharedCodingPathText() const { return m_codingPath->text(); }
    const PlistDictionary& dictionary() const { return *m_dictionary.asDictionary(); }

    bool contains(const ConfigCodingKey& key) const;
    // The keys of the dictionary, in the order of the file.
    std::vector<ConfigCodingKey> allKeys() const;

    // The decoder of the key's value, its path extended by the key; a DecodingFailure when the
    // key is missing.
    Decoder nestedDecoder(const ConfigCodingKey& key) const;
    KeyedDecodingContainer nestedKeyedContainer(const ConfigCodingKey& key) const;
    UnkeyedDecodingContainer nestedUnkeyedContainer(const ConfigCodingKey& key) const;

    // Plain decoding: failures pass unchanged.
    template <class T> T decode(const ConfigCodingKey& key) const {
        return Coding<T>::decode(readDecoder(key, valueOf(key)));
    }

    template <class T> std::optional<T> decodeIfPresent(const ConfigCodingKey& key) const {
        // The key is looked up once, present or not.
        const PlistValue* value = dictionary().find(key.stringValue());
        if (!value) {
            return std::nullopt;
        }
        return Coding<T>::decode(readDecoder(key, *value));
    }

    // Typed decoding with the configuration's messages: a ConfigurationError raised inside passes
    // unchanged; any other failure becomes `decodingError` at the key path, with "Expected type: "
    // and T's type text. Addresses go through decodeURL and decodeURLIfPresent.
    template <class T> T decodeWithTypeMessage(const ConfigCodingKey& key) const {
        if constexpr (std::is_same_v<T, Url>) {
            return decodeURL(key);
        } else if constexpr (std::is_same_v<T, std::optional<Url>>) {
            return decodeURLIfPresent(key);
        } else {
            return detail::withTypeMessage<T>([&] { return codingPathDescription(key, codingPathText()); },
                                              [&] { return decode<T>(key); });
        }
    }

    // The same; a missing key gives absent and no failure.
    template <class T> std::optional<T> decodeIfPresentWithTypeMessage(const ConfigCodingKey& key) const {
        if constexpr (std::is_same_v<T, Url>) {
            return decodeURLIfPresent(key);
        } else if constexpr (std::is_same_v<T, std::optional<Url>>) {
            if (!contains(key)) {
                return std::nullopt;
            }
            return std::optional<T>(decodeURLIfPresent(key));
        } else {
            std::optional<T> value;
            readIfPresentWithTypeMessage(key, &detail::readInto<T>, &value, &plistTypeDescription<T>);
            return value;
        }
    }

    // The same for any type: `read` decodes the value into `out` (see detail::readInto), and
    // `typeText` gives the expected type's text on failure. Whether the key was present.
    [[gnu::hot]] bool readIfPresentWithTypeMessage(const ConfigCodingKey& key, detail::ReadValue read,
                                                   void* out, std::string (*typeText)()) const;

    // An address from a text entry. Any failure but a ConfigurationError becomes `decodingError`
    // at the key path with the decoder's full printed failure and "\nExpected type: string.".
    Url decodeURL(const ConfigCodingKey& key) const;
    std::optional<Url> decodeURLIfPresent(const ConfigCodingKey& key) const;

private:
    friend class Decoder;

    KeyedDecodingContainer(detail::SharedPath, PlistValue dictionary, detail::CodingPathPointer codingPath);

    // The value under the key; a DecodingFailure when the key is missing.
    const PlistValue& valueOf(const ConfigCodingKey& key) const;
    // The decoder of a value found under the key, to be read before the key goes.
    Decoder readDecoder(const ConfigCodingKey& key, const PlistValue& value) const {
        return Decoder(detail::SharedPath(), value, m_codingPath, key);
    }

    PlistValue m_dictionary;
    detail::CodingPathPointer m_codingPath;
};

// An array of the tree, read element by element; each element's path ends with "Index n".
class UnkeyedDecodingContainer {
public:
    UnkeyedDecodingContainer(PlistValue array, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath->path(); }
    std::size_t count() const { return elements().size(); }
    bool isAtEnd() const { return m_currentIndex >= count(); }
    std::size_t currentIndex() const { return m_currentIndex; }

    // The decoder of the current element, without moving on; a DecodingFailure at the end.
    Decoder currentDecoder() const;
    // The decoder of the current element; moves on.
    Decoder nextDecoder();

    // Decodes the current element and moves on; after a failure the position stays.
    template <class T> T decode() {
        T value = Coding<T>::decode(currentDecoder());
        ++m_currentIndex;
        return value;
    }

private:
    const std::vector<PlistValue>& elements() const { return *m_array.asArray(); }

    friend class Decoder;

    UnkeyedDecodingContainer(detail::SharedPath, PlistValue array, detail::CodingPathPointer codingPath);

    PlistValue m_array;
    detail::CodingPathPointer m_codingPath;
    std::size_t m_currentIndex = 0;
};

// One value of the tree, read as a whole.
class SingleValueDecodingContainer {
public:
    SingleValueDecodingContainer(PlistValue value, CodingPath codingPath);

    const CodingPath& codingPath() const { return m_codingPath->path(); }
    std::string codingPathText() const { return *m_codingPath->text(); }
    const PlistValue& value() const { return m_value; }

    template <class T> T decode() const {
        return Coding<T>::decode(Decoder(detail::SharedPath(), m_value, m_codingPath));
    }

    // Typed decoding with the configuration's messages, at the path of this container.
    template <class T> T decodeWithTypeMessage() const {
        return detail::withTypeMessage<T>([&] { return codingPathText(); }, [&] { return decode<T>(); });
    }

private:
    friend class Decoder;

    SingleValueDecodingContainer(detail::SharedPath, PlistValue value, detail::CodingPathPointer codingPath)
        : m_value(std::move(value)), m_codingPath(std::move(codingPath)) {}

    PlistValue m_value;
    detail::CodingPathPointer m_codingPath;
};

} // namespace vestril::config

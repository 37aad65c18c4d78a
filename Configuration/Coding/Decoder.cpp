/*
 * Reads a property-list tree through decoders and containers, which pair a value with the linked
 * node of its coding path. A Decoder opens a keyed, unkeyed or single-value container, the
 * container hands out decoders for its entries, and their paths grow by one node at a time. Nodes,
 * path lists and path texts are made late and cached in mutable members, so even const calls may
 * write. Failures leave either as they are or reworded as a ConfigurationError that names the path
 * and the expected type.
 */
#include "Configuration/Coding/Decoder.h"

#include "Configuration/Coding/ConfigurationUrl.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Foundation/SmallBlocks.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vestril::config {

// For "Bad value" and "string" the result is "Bad value", a line break and "Expected type:
// string."
std::string describeWithExpectedType(std::string_view failureDescription, std::string_view typeText) {
    return std::string(failureDescription) + "\nExpected type: " + std::string(typeText) + ".";
}

namespace detail {

void rethrowWithTypeMessage(PathText pathText, const void* path, std::string (*typeText)()) {
    try {
        // A bare `throw` raises the exception now being handled; with none active it would end the
        // program. The first two handlers must stay ahead of the std::exception one, which would
        // otherwise catch their types as well and reword them.
        throw;
    } catch (const ConfigurationError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        throw ConfigurationError::decodingError(pathText(path),
                                                describeWithExpectedType(failure.what(), typeText()));
    }
}

// A decoding makes a node per value it reads and releases them once it ends; the texts of the
// paths stay with the key wrappers that were decoded at them.

CodingPathPointer CodingPathNode::of(const CodingPath& path) {
    // The chain starts with a node without a key, so an empty path is that node alone. `path()`
    // and `makeText()` rely on it as their end.
    auto node = makeSharedOfSmallBlocks<CodingPathNode, SmallBlockUse::passing>();
    for (const ConfigCodingKey& key : path) {
        node = appending(std::move(node), key);
    }
    return node;
}

[[gnu::hot]] CodingPathPointer CodingPathNode::appending(CodingPathPointer parent, ConfigCodingKey key) {
    return makeSharedOfSmallBlocks<CodingPathNode, SmallBlockUse::passing>(std::move(parent), std::move(key));
}

const CodingPath& CodingPathNode::path() const {
    if (!m_path) {
        std::vector<const CodingPathNode*> nodes;
        // Walks from the last key up to the keyless root, so the path a, b, c is collected as c,
        // b, a and has to be read backwards below.
        for (const CodingPathNode* node = this; node->m_key; node = node->m_parent.get()) {
            nodes.push_back(node);
        }
        auto path = std::make_shared<CodingPath>();
        path->reserve(nodes.size());
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
            path->push_back(*(*node)->m_key);
        }
        m_path = std::move(path);
    }
    return *m_path;
}

[[gnu::hot]] const std::shared_ptr<const std::string>& CodingPathNode::text() const {
    if (!m_text) {
        // From the nearest node that has its text, down to this one, without recursion; the
        // nodes that wait are kept on the stack, as paths are seldom deeper than that.
        constexpr std::size_t pendingOnStack = 16;
        // Left uninitialised on purpose: just the first min(pending, 16) entries are written and
        // later read.
        std::array<const CodingPathNode*, pendingOnStack> nearest;
        std::vector<const CodingPathNode*> farther;
        std::size_t pending = 0;
        // Stops at the nearest ancestor that already has its text, or after the root, whose parent
        // is null.
        for (const CodingPathNode* node = this; node && !node->m_text; node = node->m_parent.get()) {
            if (pending < pendingOnStack) {
                nearest[pending] = node;
            } else {
                farther.push_back(node);
            }
            ++pending;
        }
        // `makeText()` reads the parent's text, so the nodes must be handled from the root
        // downwards. With 20 nodes waiting, `farther` holds the 4 closest to the root and goes
        // first, from its back; then `nearest` runs from entry 15 down to entry 0, which is this
        // node.
        for (auto node = farther.rbegin(); node != farther.rend(); ++node) {
            (*node)->makeText();
        }
        for (std::size_t index = std::min(pending, pendingOnStack); index > 0; --index) {
            nearest[index - 1]->makeText();
        }
    }
    return m_text;
}

// The text of the path leaves out one leading "." of its components written one after the other:
// after a parent whose components started with ".", or whose text is not empty, this key's
// component follows the parent's text; after an empty text that did not drop a ".", the component
// is the start and loses its own leading ".".
[[gnu::hot]] void CodingPathNode::makeText() const {
    if (!m_key) {
        static const auto empty = std::make_shared<const std::string>();
        m_text = empty;
        m_componentsStartWithDot = false;
        return;
    }
    const CodingPathNode& parent = *m_parent;
    // Most components fit in the string's own room; the text kept is sized to what it holds.
    std::string component;
    m_key->appendPathComponent(component);
    // With components ".a" and ".b", the first gives "a" and sets the flag, and the second gives
    // "a.b". The flag matters when the parent's text is empty after losing its dot: after a lone
    // ".", a following ".b" must keep its own dot, since one has already been dropped.
    if (parent.m_componentsStartWithDot || !parent.m_text->empty()) {
        std::string text;
        text.reserve(parent.m_text->size() + component.size());
        text.append(*parent.m_text).append(component);
        m_text = makeSharedOfSmallBlocks<std::string, SmallBlockUse::kept>(std::move(text));
        m_componentsStartWithDot = parent.m_componentsStartWithDot;
    } else {
        m_componentsStartWithDot = !component.empty() && component.front() == '.';
        m_text = makeSharedOfSmallBlocks<std::string, SmallBlockUse::kept>(
            m_componentsStartWithDot ? component.substr(1) : component);
    }
}

} // namespace detail

Decoder::Decoder(PlistValue value, CodingPath codingPath)
    : m_value(std::move(value)), m_codingPath(detail::CodingPathNode::of(codingPath)) {}

// The source's pending key must become a node before the path is taken, as otherwise the new
// decoder would hold the parent's path. Moving the value out first does no harm, because `node()`
// uses just the path and the key. The source is left with a null path.
Decoder::Decoder(Decoder&& other) : m_value(std::move(other.m_value)) {
    other.node();
    m_codingPath = std::move(other.m_codingPath);
}

Decoder& Decoder::operator=(const Decoder& other) {
    if (this != &other) {
        m_value = other.m_value;
        m_codingPath = other.node();
        // The path taken over is already complete, so an old pending key left here would be
        // appended to it by the next `node()` call.
        m_pendingKey = nullptr;
    }
    return *this;
}

Decoder& Decoder::operator=(Decoder&& other) {
    if (this != &other) {
        m_value = std::move(other.m_value);
        other.node();
        m_codingPath = std::move(other.m_codingPath);
        m_pendingKey = nullptr;
    }
    return *this;
}

// Completes the path on first demand. Until then the key is merely pointed to and has to stay
// alive; afterwards the node owns a copy, and clearing the pointer keeps the key from being added
// twice.
[[gnu::hot]] const detail::CodingPathPointer& Decoder::node() const {
    if (m_pendingKey) {
        m_codingPath = detail::CodingPathNode::appending(m_codingPath, *m_pendingKey);
        m_pendingKey = nullptr;
    }
    return m_codingPath;
}

[[gnu::hot]] KeyedDecodingContainer Decoder::keyedContainer() const {
    return KeyedDecodingContainer(detail::SharedPath(), m_value, node());
}

UnkeyedDecodingContainer Decoder::unkeyedContainer() const {
    return UnkeyedDecodingContainer(detail::SharedPath(), m_value, node());
}

SingleValueDecodingContainer Decoder::singleValueContainer() const {
    return SingleValueDecodingContainer(detail::SharedPath(), m_value, node());
}

KeyedDecodingContainer::KeyedDecodingContainer(PlistValue dictionary, CodingPath codingPath)
    : KeyedDecodingContainer(detail::SharedPath(), std::move(dictionary),
                             detail::CodingPathNode::of(codingPath)) {}

KeyedDecodingContainer::KeyedDecodingContainer(detail::SharedPath, PlistValue dictionary,
                                               detail::CodingPathPointer codingPath)
    : m_dictionary(std::move(dictionary)), m_codingPath(std::move(codingPath)) {
    // This check is what lets `dictionary()` dereference without a test. The failure is built from
    // the members, since the parameters have been moved from by now.
    if (!m_dictionary.asDictionary()) {
        throw DecodingFailure::typeMismatch("dictionary", m_dictionary, m_codingPath->path());
    }
}

[[gnu::hot]] bool KeyedDecodingContainer::contains(const ConfigCodingKey& key) const {
    return dictionary().contains(key.stringValue());
}

std::vector<ConfigCodingKey> KeyedDecodingContainer::allKeys() const {
    std::vector<ConfigCodingKey> keys;
    keys.reserve(dictionary().size());
    for (const auto& entry : dictionary().entries()) {
        keys.emplace_back(entry.first);
    }
    return keys;
}

// The reference points into this container's dictionary, so it must not be used after the
// container is gone.
[[gnu::hot]] const PlistValue& KeyedDecodingContainer::valueOf(const ConfigCodingKey& key) const {
    const PlistValue* value = dictionary().find(key.stringValue());
    if (!value) {
        throw DecodingFailure::keyNotFound(key, m_codingPath->path());
    }
    return *value;
}

Decoder KeyedDecodingContainer::nestedDecoder(const ConfigCodingKey& key) const {
    // The node is made at once, unlike in `readDecoder()`, because the returned decoder may
    // outlive the caller's key.
    return Decoder(detail::SharedPath(), valueOf(key), detail::CodingPathNode::appending(m_codingPath, key));
}

KeyedDecodingContainer KeyedDecodingContainer::nestedKeyedContainer(const ConfigCodingKey& key) const {
    return nestedDecoder(key).keyedContainer();
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(const ConfigCodingKey& key) const {
    return nestedDecoder(key).unkeyedContainer();
}

bool KeyedDecodingContainer::readIfPresentWithTypeMessage(const ConfigCodingKey& key, detail::ReadValue read,
                                                          void* out, std::string (*typeText)()) const {
    const PlistValue* value = dictionary().find(key.stringValue());
    if (!value) {
        // A missing key leaves `out` untouched, so the caller's optional stays empty.
        return false;
    }
    try {
        read(readDecoder(key, *value), out);
    } catch (...) {
        // A lambda without captures is needed to fit the plain function pointer, so the container
        // and key travel through this struct. It lives until the rethrow has left the function.
        struct Place {
            const KeyedDecodingContainer* container;
            const ConfigCodingKey* key;
        } const place{this, &key};
        detail::rethrowWithTypeMessage(
            [](const void* at) {
                const auto& where = *static_cast<const Place*>(at);
                return codingPathDescription(*where.key, where.container->codingPathText());
            },
            &place, typeText);
    }
    return true;
}

namespace {

// The text of an address key, with the failures worded for addresses. The path is made only on
// failure.
template <class Path, class Operation>
auto withAddressMessage(Path&& path, Operation&& operation) -> decltype(operation()) {
    // A DecodingFailure contributes its full description, other exceptions their `what()`.
    // Allocation failures are caught before std::exception, their base, and pass unchanged.
    try {
        return operation();
    } catch (const ConfigurationError&) {
        throw;
    } catch (const DecodingFailure& failure) {
        throw ConfigurationError::decodingError(
            path(), describeWithExpectedType(failure.fullDescription(), "string"));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        throw ConfigurationError::decodingError(path(), describeWithExpectedType(failure.what(), "string"));
    }
}

} // namespace

Url KeyedDecodingContainer::decodeURL(const ConfigCodingKey& key) const {
    const auto path = [&] { return codingPathDescription(key, codingPathText()); };
    // Just the reading of the text is reworded; the conversion to an address happens outside the
    // wrapper.
    const std::string text = withAddressMessage(path, [&] { return decode<std::string>(key); });
    return urlFromConfigurationText(text);
}

std::optional<Url> KeyedDecodingContainer::decodeURLIfPresent(const ConfigCodingKey& key) const {
    const auto path = [&] { return codingPathDescription(key, codingPathText()); };
    const auto text = withAddressMessage(path, [&] { return decodeIfPresent<std::string>(key); });
    if (!text) {
        return std::nullopt;
    }
    return urlFromConfigurationText(*text);
}

UnkeyedDecodingContainer::UnkeyedDecodingContainer(PlistValue array, CodingPath codingPath)
    : UnkeyedDecodingContainer(detail::SharedPath(), std::move(array),
                               detail::CodingPathNode::of(codingPath)) {}

UnkeyedDecodingContainer::UnkeyedDecodingContainer(detail::SharedPath, PlistValue array,
                                                   detail::CodingPathPointer codingPath)
    : m_array(std::move(array)), m_codingPath(std::move(codingPath)) {
    // Guarantees that `elements()` can dereference the array without testing it.
    if (!m_array.asArray()) {
        throw DecodingFailure::typeMismatch("array", m_array, m_codingPath->path());
    }
}

Decoder UnkeyedDecodingContainer::currentDecoder() const {
    if (isAtEnd()) {
        // The reported path names the position that was asked for: after three elements it ends
        // with index 3.
        throw DecodingFailure::valueNotFound(
            "value", appendingKey(m_codingPath->path(), ConfigCodingKey::index(m_currentIndex)),
            "Unkeyed container is at end.");
    }
    return Decoder(detail::SharedPath(), elements()[m_currentIndex],
                   detail::CodingPathNode::appending(m_codingPath, ConfigCodingKey::index(m_currentIndex)));
}

Decoder UnkeyedDecodingContainer::nextDecoder() {
    // Fetched before the position moves, so a failure at the end leaves the index as it was.
    // Unlike `decode()`, this moves on before the element is decoded, so a later failure in the
    // caller does not bring the position back.
    Decoder decoder = currentDecoder();
    ++m_currentIndex;
    return decoder;
}

// Accepts a value of whatever kind; unlike the other two containers, it leaves type checks to the
// decoding.
SingleValueDecodingContainer::SingleValueDecodingContainer(PlistValue value, CodingPath codingPath)
    : m_value(std::move(value)), m_codingPath(detail::CodingPathNode::of(codingPath)) {}

} // namespace vestril::config

#pragma once

// Decoding configuration items the way the root configuration decodes its keys, for the tests of
// slides, colours, fonts and components.

#include "Configuration/Books/Book.h"
#include "Configuration/Books/Library.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/FontItem.h"
#include "DecodingMessages.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace vestril::config::test {

// The value of one top-level key, decoded as the root decodes it (typed, optional) inside a
// decoding session of its own. `inSession` runs inside the same session, after the decoding.
template <class T>
std::optional<T> decodeRootKey(const std::string& key, const PlistValue& value,
                               const std::function<void(const std::optional<T>&)>& inSession = {}) {
    DecodingSession session;
    const KeyedDecodingContainer root(dictionaryOf({{key, value}}), {});
    auto decoded = root.decodeIfPresentWithTypeMessage<T>(key);
    if (inSession) {
        inSession(decoded);
    }
    return decoded;
}

// The key of a file decoded as the root decodes it: "ColorStyles" and then "FontStyles" first,
// each stored in the library as soon as it decoded, then the key, all in one decoding session.
template <class T>
std::optional<T> decodeWithStyles(const PlistValue& file, const std::string& key,
                                  const std::function<void(const std::optional<T>&)>& inSession = {}) {
    DecodingSession session;
    const KeyedDecodingContainer root(file, {});
    if (root.contains("ColorStyles")) {
        Library::store(Library::colorStyles, root.decodeWithTypeMessage<Book<ColorItem>>("ColorStyles"));
    }
    if (root.contains("FontStyles")) {
        Library::store(Library::fontStyles, root.decodeWithTypeMessage<Book<FontItem>>("FontStyles"));
    }
    auto decoded = root.decodeIfPresentWithTypeMessage<T>(key);
    if (inSession) {
        inSession(decoded);
    }
    return decoded;
}

template <class T> std::string styledKeyErrorOf(const PlistValue& file, const std::string& key) {
    return configurationErrorOf([&] { decodeWithStyles<T>(file, key); });
}

// The message the root would show for that key.
template <class T> std::string rootKeyErrorOf(const std::string& key, const PlistValue& value) {
    return configurationErrorOf([&] { decodeRootKey<T>(key, value); });
}

// A "Slides" array of one slide with one container holding the components: the components stand
// at Slides[0].Containers[0].Components[n].
inline PlistValue slidesWithComponents(std::initializer_list<PlistValue> components) {
    return arrayOf(
        {dictionaryOf({{"Containers", arrayOf({dictionaryOf({{"Components", arrayOf(components)}})})}})});
}

// One input and the exact message it fails with.
struct ErrorRow {
    const char* what;
    PlistValue value;
    std::string message;
};

// Names the instances of a table by their rows' descriptions.
using testsupport::rowName;

// A component that fails inside "Slides" (Slides[0].Containers[0].Components[0]), with the
// message the root shows. The test is in ComponentItemTests.cpp; each kind's tests instantiate it
// with their own rows.
class ComponentDecodingFailure : public testing::TestWithParam<ErrorRow> {};

} // namespace vestril::config::test

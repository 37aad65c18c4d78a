#pragma once

// Small models that mirror the colour, font and request models, and items holding inheritable
// keys, for the tests of books and inheritance.

#include "Configuration/Books/Book.h"
#include "Configuration/Books/Inheritable.h"
#include "Configuration/Books/InheritableKeyWrapper.h"
#include "Configuration/Books/Library.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vestril::config::test {

struct TestColorModel : Inheritable<TestColorModel> {
    static std::string simpleTypeName() { return "ColorItem"; }
    static ConfigCodingKey parentModelNameKey() { return "Style"; }

    Key<std::string> darkMode{this, "DarkMode", "#000000", requiredIfNotSpecified({"Style"})};
    Key<std::string> lightMode{this, "LightMode", "#000000", requiredIfNotSpecified({"Style"})};
    Key<double> alphaDark{this, "AlphaDark", 1.0, optional, ClosedRange{0, 1}};
    Key<double> alphaLight{this, "AlphaLight", 1.0, optional, ClosedRange{0, 1}};
};

struct TestFontModel : Inheritable<TestFontModel> {
    static std::string simpleTypeName() { return "FontItem"; }
    static ConfigCodingKey parentModelNameKey() { return "Style"; }

    Key<std::optional<double>> size{this, "Size", std::nullopt, optional};
    InheritableKey<std::optional<TestColorModel>> color{this, "Color", std::nullopt, optional,
                                                        Library::colorStyles};
    Key<std::optional<std::string>> name{this, "Name", std::nullopt, optional};
};

struct TestRequestModel : Inheritable<TestRequestModel> {
    static std::string simpleTypeName() { return "APIRequestItem"; }
    static ConfigCodingKey parentModelNameKey() { return "ParentRequest"; }

    Key<std::optional<std::string>> endpoint{this, "Endpoint", std::nullopt, optional};
    Key<std::string> method{this, "Method", "GET", optional};
    Key<std::optional<std::map<std::string, std::string>>> headers{this, "Headers", std::nullopt, optional};
};

// A button: an inheritable colour, and a title required once a colour is specified.
struct TestButtonItem : KeysCodableItem<TestButtonItem> {
    static std::string simpleTypeName() { return "TestButtonItem"; }

    InheritableKey<std::optional<TestColorModel>> color{this, "Color", std::nullopt, optional,
                                                        Library::colorStyles};
    Key<std::optional<std::string>> title{this, "Title", std::nullopt, requiredIfSpecified({"Color"})};
};

// A send-request action: a whole request or a model's name.
struct TestSendRequestItem : KeysCodableItem<TestSendRequestItem> {
    static std::string simpleTypeName() { return "TestSendRequestItem"; }

    InheritableKey<TestRequestModel> request{this, "Request", TestRequestModel(), optional,
                                             Library::apiRequests};
};

// The books of a root-like dictionary, decoded and stored as the root does: "ColorStyles", then
// "FontStyles", then the "Models" of "APIRequests", each stored before the next decodes. Runs
// inside a decoding session.
struct DecodedBooks {
    std::shared_ptr<const Book<TestColorModel>> colors;
    std::shared_ptr<const Book<TestFontModel>> fonts;
    std::shared_ptr<const Book<TestRequestModel>> requests;
};

inline DecodedBooks decodeBooks(const PlistValue& root) {
    const KeyedDecodingContainer container = Decoder(root).keyedContainer();
    DecodedBooks books;
    if (container.contains("ColorStyles")) {
        books.colors = Library::store(Library::colorStyles,
                                      container.decodeWithTypeMessage<Book<TestColorModel>>("ColorStyles"));
    }
    if (container.contains("FontStyles")) {
        books.fonts = Library::store(Library::fontStyles,
                                     container.decodeWithTypeMessage<Book<TestFontModel>>("FontStyles"));
    }
    if (container.contains("APIRequests")) {
        const KeyedDecodingContainer section = container.nestedKeyedContainer("APIRequests");
        books.requests = Library::store(Library::apiRequests,
                                        section.decodeWithTypeMessage<Book<TestRequestModel>>("Models"));
    }
    return books;
}

} // namespace vestril::config::test

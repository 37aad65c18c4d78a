#pragma once

#include "Configuration/Books/Inheritable.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/BodyItem.h"
#include "Configuration/Keys/VariableKeyWrapper.h"
#include "Foundation/OrderedDictionary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// One HTTP request sent on the administrator's behalf: where it goes, how, with what, through
// which request sender, and which variables its response fills. A request may name a model of the
// API requests section's "Models" book in "ParentRequest" and take every key it does not give
// from it, each key whole (dictionaries and bodies are never merged).
struct APIRequestItem : Inheritable<APIRequestItem> {
    using Method = APIRequestMethod;
    using Texts = OrderedDictionary<std::string>;
    using ReadingPathsWrapper = VariableKeyWrapper<std::optional<Texts>>;

    // A random (version 4) identifier, new for every request made; copies keep it.
    class Identifier {
    public:
        static Identifier random();

        const std::array<std::uint8_t, 16>& bytes() const { return m_bytes; }
        // Upper-case hexadecimal in the 8-4-4-4-12 grouping.
        std::string text() const;

        friend bool operator==(const Identifier&, const Identifier&) = default;

    private:
        std::array<std::uint8_t, 16> m_bytes{};
    };

    static std::string simpleTypeName() { return "APIRequestItem"; }
    static ConfigCodingKey parentModelNameKey() { return "ParentRequest"; }

    Identifier id = Identifier::random();

    // A path under the base address of the request's API, or a whole address for a direct request.
    Key<std::optional<std::string>> endpoint{this, "Endpoint", std::nullopt, optional};
    Key<Method> method{this, "Method", Method::GET, optional};
    // Dictionaries of texts: placeholders are neither recorded nor filled in them.
    Key<std::optional<Texts>> headers{this, "Headers", std::nullopt, optional};
    Key<std::optional<Texts>> parameters{this, "Parameters", std::nullopt, optional};
    Key<std::optional<BodyItem>> body{this, "Body", std::nullopt, optional};
    // Absent: the section's "DefaultMDMApi".
    Key<std::optional<MDMApi>> api{this, "MDMApi", std::nullopt, optional};
    // Variable name to the path of its value in the response; declares each name.
    KeyField<ReadingPathsWrapper> variableReadingPaths{this, "VariableReadingPaths", std::nullopt, optional,
                                                       variableReadingPathsTransform};

    // The variable names of the reading paths, in their order; none when absent.
    static std::vector<std::string> variableReadingPathsTransform(const std::optional<Texts>& readingPaths);

    // A request is its identifier: two requests decoded from the same dictionary differ.
    friend bool operator==(const APIRequestItem& lhs, const APIRequestItem& rhs) { return lhs.id == rhs.id; }
    std::size_t hashValue() const;
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<APIRequestItem>;
extern template class KeyWrapper<std::optional<BodyItem>>;
extern template class KeyWrapper<std::optional<APIRequestItem::Texts>>;

} // namespace vestril::config

template <> struct std::hash<vestril::config::APIRequestItem> {
    std::size_t operator()(const vestril::config::APIRequestItem& request) const noexcept {
        return request.hashValue();
    }
};

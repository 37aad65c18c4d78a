#pragma once

#include "Configuration/Coding/CodingTrait.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Keys/Plugin.h"
#include "Configuration/Variables/Populatable.h"
#include "Foundation/OrderedDictionary.h"
#include "Foundation/PlistValue.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vestril::config {

class Decoder;
class Encoder;

// The body of an API request: a text, a Boolean, an integer, a real, or a list or dictionary of
// bodies, nested as deep as the file writes it. Placeholders are recorded and filled in its texts
// at any depth (not in dictionary keys, numbers or Booleans).
class BodyItem {
public:
    using Group = BodyItemGroup;
    using List = std::vector<BodyItem>;
    using Dictionary = OrderedDictionary<BodyItem>;
    using Value = std::variant<std::string, bool, std::int64_t, double, List, Dictionary>;

    BodyItem(Value value) : m_value(std::move(value)) {}

    const Value& value() const { return m_value; }

    // The first kind the value decodes as, tried in the order text, Boolean, integer, real, list,
    // dictionary; none (a date, data, or a list or dictionary holding one) fails with
    // `requestBodyCoding` naming the path of the whole value.
    static BodyItem decode(const Decoder& decoder);
    static PlistValue encode(const BodyItem& body, const Encoder& encoder);

    static std::string plistTypeDescription() { return std::string(bodyItemTypeDescription); }

    // The placeholder names of every text.
    std::set<std::string> variables() const;
    // The same body with every text changed by the function.
    BodyItem mappingTexts(const std::function<std::string(const std::string&)>& change) const;

    friend bool operator==(const BodyItem&, const BodyItem&) = default;

private:
    Value m_value;
};

template <> struct PopulatableTraits<BodyItem> : std::true_type {
    static std::set<std::string> variables(const BodyItem& body) { return body.variables(); }
    // Throws ExpressionError for a name without a value, as a text's filling does.
    static BodyItem populated(const BodyItem& body, const VariableValues& values);
};

// The value plugins see every text of a body.
template <> struct PluginTraversal<BodyItem> {
    static BodyItem apply(const BodyItem& body, const Plugin& plugin);
};

} // namespace vestril::config

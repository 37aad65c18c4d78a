#pragma once

// Decoding one component the way the root decodes "Slides", for the tests of the component and
// input kinds: the component stands at Slides[0].Containers[0].Components[0].

#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Items/SlideItem.h"
#include "Configuration/Keys/Plugin.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Configuration/Variables/Placeholders.h"
#include "ItemTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vestril::config::test {

inline const std::string atComponent = "Slides[0].Containers[0].Components[0]";

// The components of a file's first container, decoded with the file's style books.
inline std::vector<ComponentItem> decodeFileComponents(const PlistValue& file) {
    const auto slides = decodeWithStyles<std::vector<SlideItem>>(file, "Slides");
    return slides.value().at(0).containers->rawValue().at(0).components->rawValue();
}

template <class Kind>
constexpr bool isInputKind = std::is_same_v<Kind, TextInput> || std::is_same_v<Kind, SecureTextInput> ||
                             std::is_same_v<Kind, ListInput> || std::is_same_v<Kind, CheckboxesInput>;

// The kind's item of one component (an input kind's own item for an input), decoded alone or
// beside the "FontStyles" book given.
template <class Kind>
Kind decodeKind(const PlistValue& component, const PlistValue& fontStyles = dictionaryOf({})) {
    const auto components = decodeFileComponents(
        dictionaryOf({{"FontStyles", fontStyles}, {"Slides", slidesWithComponents({component})}}));
    const ComponentItem& item = components.at(0);
    if constexpr (isInputKind<Kind>) {
        return std::get<Kind>(item.as<InputComponent>()->kind());
    } else {
        return *item.as<Kind>();
    }
}

// The message the root shows for a file whose only component is this one.
inline std::string componentErrorOf(const PlistValue& component) {
    return rootKeyErrorOf<std::vector<SlideItem>>("Slides", slidesWithComponents({component}));
}

using ComponentKeys = std::initializer_list<std::pair<std::string, PlistValue>>;

// An input component of the kind: "Variable" "answer", "Items" One and Two for the kinds that
// require them, then the keys given (which may replace those).
inline PlistValue inputOf(const std::string& inputType, ComponentKeys keys = {}) {
    PlistDictionary dictionary;
    dictionary.insertOrAssign("Type", "Input");
    dictionary.insertOrAssign("InputType", inputType);
    dictionary.insertOrAssign("Variable", "answer");
    if (inputType == "List" || inputType == "Checkboxes") {
        dictionary.insertOrAssign("Items", arrayOf({"One", "Two"}));
    }
    for (const auto& [key, value] : keys) {
        dictionary.insertOrAssign(key, value);
    }
    return PlistValue(dictionary);
}

inline PlistValue without(const PlistValue& component, const std::string& key) {
    PlistDictionary dictionary;
    for (const auto& [name, value] : *component.asDictionary()) {
        if (name != key) {
            dictionary.insertOrAssign(name, value);
        }
    }
    return PlistValue(dictionary);
}

// The declared variables of one decoding of a "Slides" array, NAME and coding path in order of
// registration; the decoding's message, or "decodes".
struct Declarations {
    std::string outcome;
    std::vector<std::pair<std::string, std::string>> records;
};

inline Declarations declarationsOf(const PlistValue& slides) {
    Declarations result{"decodes", {}};
    DecodingSession session;
    try {
        const KeyedDecodingContainer root(dictionaryOf({{"Slides", slides}}), {});
        root.decodeWithTypeMessage<std::vector<SlideItem>>("Slides");
    } catch (const ConfigurationError& error) {
        result.outcome = error.description();
    }
    for (const auto& record : ExpressionRegistries::variables().registeredExpressions()) {
        result.records.emplace_back(record.expression, record.codingPath);
    }
    return result;
}

// Application reads with the variables given by the test, through a filler as the application's
// placeholder filler fills them.
class ComponentPlaceholderReads : public testing::Test {
protected:
    void setVariable(const std::string& name, const std::string& value) { m_values[name] = value; }

    class FillingPlugin : public Plugin {
    public:
        explicit FillingPlugin(const VariableValues& values) : m_values(values) {}
        std::string processText(std::string text) const override { return fillPlaceholders(text, m_values); }
        Url processAddress(Url address) const override { return populated(address, m_values); }

    private:
        const VariableValues& m_values;
    };

    VariableValues m_values;
    const PluginList fillers{std::make_shared<FillingPlugin>(m_values)};
};

} // namespace vestril::config::test

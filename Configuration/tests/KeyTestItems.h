#pragma once

// Items that mirror real ones, for the tests and the fuzz target of the key machinery.

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Keys/TypeIdentifier.h"
#include "Configuration/Variables/ConditionExpression.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vestril::config::test {

// Every key optional, like the margins.
struct TestMarginsItem : KeysCodableItem<TestMarginsItem> {
    static std::string simpleTypeName() { return "TestMarginsItem"; }

    Key<double> top{this, "Top", 0.0, optional};
    Key<double> bottom{this, "Bottom", 0.0, optional};

    bool operator==(const TestMarginsItem&) const = default;
};

// A text component: a condition, a required text, an optional label, an address, nested margins.
struct TestTextItem : KeysCodableItem<TestTextItem> {
    static std::string simpleTypeName() { return "TestTextItem"; }

    Key<std::optional<ConditionExpression>> condition{this, "Condition", std::nullopt, optional};
    Key<std::string> text{this, "Text", "", required};
    Key<std::optional<std::string>> label{this, "Label", std::nullopt, optional};
    Key<std::optional<Url>> url{this, "URL", std::nullopt, optional};
    Key<std::optional<TestMarginsItem>> margins{this, "Margins", std::nullopt, optional};

    bool operator==(const TestTextItem&) const = default;
};

// A jump to a slide: exactly one of two keys, a range, a required key declared last, and a rule
// across keys checked after decoding.
struct TestJumpItem : KeysCodableItem<TestJumpItem> {
    static std::string simpleTypeName() { return "TestJumpItem"; }

    Key<std::optional<ConditionExpression>> condition{this, "Condition", std::nullopt, optional};
    Key<int> index{this, "Index", 0, requiredExcluding({"Offset"})};
    Key<int> offset{this, "Offset", 0, requiredExcluding({"Index"})};
    Key<std::optional<double>> percentWidth{this, "PercentWidth", std::nullopt, optional, ClosedRange{0, 1}};
    Key<std::string> title{this, "Title", "", required};

    static constexpr int slidesCount = 5;

    void validateAfterDecoding() const override {
        const int value = index->rawValue();
        if (value < 0 || value >= slidesCount) {
            throw ConfigurationError::custom(index->keyPath(),
                                             "When specified, the index (" + std::to_string(value) +
                                                 ") should be greater than or equal to 0 and lesser than the "
                                                 "slides count (" +
                                                 std::to_string(slidesCount) + ").");
        }
    }
};

// What the checkboxes of the tests declared, in order: each name with its path.
inline std::vector<std::pair<std::string, std::string>>& testDeclaredVariables() {
    static std::vector<std::pair<std::string, std::string>> declared;
    return declared;
}

// Checkboxes: a required variable, items read by the array strategy, and declared variables.
struct TestCheckboxesItem : KeysCodableItem<TestCheckboxesItem> {
    static std::string simpleTypeName() { return "TestCheckboxesItem"; }

    Key<std::string> variable{this, "Variable", "", required};
    Key<std::vector<std::string>> items{
        this, "Items", {}, required, ArrayCodingStrategy::customStringConvertible};
    Key<std::optional<double>> percentWidth{this, "PercentWidth", std::nullopt, optional, ClosedRange{0, 1}};

    void registerDeclaredVariables() const override {
        for (std::size_t i = 0; i < items->rawValue().size(); ++i) {
            testDeclaredVariables().emplace_back(variable->rawValue() + "-" + std::to_string(i),
                                                 variable->decodingPath());
        }
    }
};

// A container of items, in an array, an optional and a dictionary, and two collections of texts.
struct TestContainerItem : KeysCodableItem<TestContainerItem> {
    static std::string simpleTypeName() { return "TestContainerItem"; }

    Key<std::vector<TestTextItem>> components{this, "Components", {}, required};
    Key<std::optional<TestTextItem>> header{this, "Header", std::nullopt, optional};
    Key<std::map<std::string, TestTextItem>> named{this, "Named", {}, optional};
    Key<std::optional<std::map<std::string, std::string>>> headers{this, "Headers", std::nullopt, optional};
    Key<std::vector<std::string>> tags{this, "Tags", {}, optional};
    Key<std::optional<TestJumpItem>> jump{this, "Jump", std::nullopt, optional};
    Key<std::optional<TestCheckboxesItem>> checkboxes{this, "Checkboxes", std::nullopt, optional};
};

// A monitor-like kind: the kind from "Type", then the kind's own item from the same dictionary.
using TestMonitor = std::variant<TestTextItem, TestMarginsItem>;

inline TestMonitor decodeTestMonitor(const Decoder& decoder) {
    switch (decodeTypeIdentifier<MonitorItemTypeIdentifier>(decoder.keyedContainer())) {
    case MonitorItemTypeIdentifier::application:
        return TestTextItem::decode(decoder);
    case MonitorItemTypeIdentifier::file:
        return TestMarginsItem::decode(decoder);
    }
    throw ConfigurationError::unexpectedError("unknown kind");
}

} // namespace vestril::config::test

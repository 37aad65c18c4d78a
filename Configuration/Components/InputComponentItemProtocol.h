#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Components/ComponentItemProtocol.h"
#include "Configuration/Items/FontItem.h"
#include "Configuration/Keys/VariableKeyWrapper.h"

#include <concepts>
#include <optional>
#include <set>
#include <string>

namespace vestril::config {

// What the views read of every input, whatever its kind: the common component keys, then these,
// in this order. Each kind declares its own keys after them and its "Validation" last.
class InputComponentItemProtocol : public ComponentItemProtocol {
public:
    using Distribution = InputDistribution;
    using VariableWrapper = VariableKeyWrapper<std::string>;

    // clang-format off
    //  field                                key                          default               requirement, range
    // Placeholders are filled when read.
    Key<std::optional<std::string>> label   {this, "Label",                  std::nullopt,         optional};
    // clang-format on
    // The name the input's value is stored under; which names it declares depends on the kind.
    // An empty name is accepted.
    KeyField<VariableWrapper> variable;
    // clang-format off
    // How the label and the field share the first row.
    Key<Distribution> distribution          {this, "Distribution",           Distribution::center, optional};
    FontKey labelFont                       {this, "LabelFontConfiguration", std::nullopt,         optional, Library::fontStyles};
    // The share of the first row given to the field; none: the view's own.
    Key<std::optional<double>> percentWidth {this, "PercentWidth",           std::nullopt,         optional, ClosedRange{0, 1}};
    // clang-format on

    // The names of the placeholders of the label as the file writes it: when one of them
    // changes, the view shows the label again.
    std::set<std::string> dependentVariables() const;

protected:
    // The kind says which names its "Variable" declares.
    explicit InputComponentItemProtocol(VariableWrapper::Transform declaredNames)
        : variable{this, "Variable", "", required, std::move(declaredNames)} {}
};

// What the views read of every validation item: these keys first, then the kind's.
class ValidationItemProtocol : public KeysCodableItemBase {
public:
    static std::string simpleTypeName() { return "ValidationItem"; }

    // clang-format off
    //  field                                  key                  default       requirement
    // Shown under the input while its value is invalid; none: the view's own warning.
    Key<std::optional<std::string>> warningText{this, "WarningText",       std::nullopt, optional};
    FontKey font                              {this, "FontConfiguration", std::nullopt, optional, Library::fontStyles};
    // clang-format on

    // The names of the placeholders of the warning text as the file writes it.
    std::set<std::string> dependentVariables() const;
};

// The decoding run and the default encoding of an input kind or a validation item.
template <class Item> struct ItemKeysCoding {
    static Item decode(const Decoder& decoder) { return decodeItem<Item>(decoder); }
    static PlistValue encode(const Item& item, const Encoder& encoder) { return item.encodeKeys(encoder); }
};

// An input that may carry a validation item: valid values are the kind's rule's business.
template <class Input>
concept Validatable = std::derived_from<typename Input::Validation, ValidationItemProtocol> &&
    requires(const Input& input) {
    { input.validation->rawValue() } -> std::same_as<const std::optional<typename Input::Validation>&>;
};

} // namespace vestril::config

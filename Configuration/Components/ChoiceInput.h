#pragma once

#include "Configuration/Components/InputComponentItemProtocol.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

// The keys of the two inputs that offer fixed choices (list and checkboxes), which differ in
// their validation item and in the names they declare.
template <class Item, class ValidationItem>
class ChoiceInput : public InputComponentItemProtocol, public ItemKeysCoding<Item> {
public:
    using Validation = ValidationItem;

    // clang-format off
    //  field                              key               default       requirement, strategy
    // Integers, reals or texts, each kept as its text; an empty list is accepted.
    Key<std::vector<std::string>> items    {this, "Items",      {},           required, ArrayCodingStrategy::customStringConvertible};
    Key<std::optional<Validation>> validation{this, "Validation", std::nullopt, optional};
    // clang-format on

protected:
    explicit ChoiceInput(VariableWrapper::Transform declaredNames)
        : InputComponentItemProtocol(std::move(declaredNames)) {}
};

} // namespace vestril::config

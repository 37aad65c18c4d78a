#pragma once

#include "Configuration/Coding/RegularExpression.h"
#include "Configuration/Components/InputComponentItemProtocol.h"

#include <optional>
#include <string>

namespace vestril::config {

// The keys of the two typed inputs (text and secure text), which differ only in their validation
// item. Each declares the typed name as its variable.
template <class Item, class ValidationItem>
class TextEntryInput : public InputComponentItemProtocol, public ItemKeysCoding<Item> {
public:
    using Validation = ValidationItem;

    // clang-format off
    //  field                                key                default       requirement
    // Hint shown in the empty (first) field.
    Key<std::optional<std::string>> placeholder{this, "Placeholder", std::nullopt, optional};
    // None: every text is valid.
    Key<std::optional<Validation>> validation {this, "Validation",  std::nullopt, optional};
    // clang-format on

protected:
    TextEntryInput() : InputComponentItemProtocol(VariableWrapper::singleNameTransform) {}
};

// The expression a validation item starts from; it matches every text.
inline const RegularExpression& anyTextExpression() {
    static const RegularExpression expression = *RegularExpression::compile(".*");
    return expression;
}

// The validation of a typed input: the whole text must be covered by the first match of "Regex".
// The file must give the pattern whenever it gives the validation; a pattern that does not
// compile refuses the file.
template <class Item> class RegexValidationItem : public ValidationItemProtocol, public ItemKeysCoding<Item> {
public:
    //  field                  key          default              requirement
    Key<RegularExpression> regex{this, "Regex", anyTextExpression(), required};
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<RegularExpression>;

} // namespace vestril::config

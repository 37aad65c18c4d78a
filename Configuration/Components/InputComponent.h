#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Components/CheckboxesInput.h"
#include "Configuration/Components/InputComponentItemProtocol.h"
#include "Configuration/Components/ListInput.h"
#include "Configuration/Components/SecureTextInput.h"
#include "Configuration/Components/TextInput.h"
#include "Configuration/Keys/KindVariant.h"
#include "Foundation/PlistValue.h"

#include <utility>

namespace vestril::config {

class Decoder;
class Encoder;

// An input component ("Type" "Input"): one of four kinds of field, chosen by "InputType" in the
// same dictionary.
class InputComponent : public KindVariant<InputComponent, InputTypeIdentifier, InputComponentItemProtocol,
                                          TextInput, SecureTextInput, ListInput, CheckboxesInput> {
public:
    using Text = TextInput;
    using SecureText = SecureTextInput;
    using List = ListInput;
    using Checkboxes = CheckboxesInput;
    using InputTypeIdentifier = vestril::config::InputTypeIdentifier;
    using Distribution = InputDistribution;

    explicit InputComponent(Kind kind) : KindVariant(std::move(kind)) {}

    // Unlike "Type", "InputType" is read with the decoder's own failure (absent, no text, no such kind),
    // which the enclosing "Components" key reports at its own path; then the kind's item decodes from the
    // same dictionary.
    static InputComponent decode(const Decoder& decoder);
    // "InputType" with the input kind's raw text, then the kind's keys.
    static PlistValue encode(const InputComponent& input, const Encoder& encoder);
};

} // namespace vestril::config

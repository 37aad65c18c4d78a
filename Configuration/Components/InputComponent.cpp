#include "Configuration/Components/InputComponent.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/StandardCoding.h"

#include <stdexcept>

namespace vestril::config {

static_assert(Validatable<TextInput> && Validatable<SecureTextInput> && Validatable<ListInput> &&
                  Validatable<CheckboxesInput>,
              "every input kind may carry a validation item of its own");

const InputComponentItemProtocol& InputComponent::item() const {
    return std::visit([](const auto& input) -> const InputComponentItemProtocol& { return input; }, m_kind);
}

InputComponent InputComponent::decode(const Decoder& decoder) {
    switch (decoder.keyedContainer().decode<InputTypeIdentifier>("InputType")) {
    case InputTypeIdentifier::text:
        return InputComponent(TextInput::decode(decoder));
    case InputTypeIdentifier::secureText:
        return InputComponent(SecureTextInput::decode(decoder));
    case InputTypeIdentifier::list:
        return InputComponent(ListInput::decode(decoder));
    case InputTypeIdentifier::checkboxes:
        return InputComponent(CheckboxesInput::decode(decoder));
    }
    throw std::logic_error("unknown input kind");
}

PlistValue InputComponent::encode(const InputComponent& input, const Encoder& encoder) {
    return encodeKind(input.m_kind, encoder);
}

} // namespace vestril::config

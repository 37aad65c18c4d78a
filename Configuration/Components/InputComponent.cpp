#include "Configuration/Components/InputComponent.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/StandardCoding.h"

#include <stdexcept>

namespace vestril::config {

const ComponentItemProtocol& InputComponent::item() const {
    return std::visit([](const auto& input) -> const ComponentItemProtocol& { return input; }, m_kind);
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

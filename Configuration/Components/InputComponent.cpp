#include "Configuration/Components/InputComponent.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Keys/TypeIdentifier.h"

#include <stdexcept>
#include <string>

namespace vestril::config {

static_assert(Validatable<TextInput> && Validatable<SecureTextInput> && Validatable<ListInput> &&
                  Validatable<CheckboxesInput>,
              "every input kind may carry a validation item of its own");

const InputComponentItemProtocol& InputComponent::item() const {
    return std::visit([](const auto& input) -> const InputComponentItemProtocol& { return input; }, m_kind);
}

namespace {
const std::string inputTypeKey = "InputType";
} // namespace

InputComponent InputComponent::decode(const Decoder& decoder) {
    switch (decoder.keyedContainer().decode<InputTypeIdentifier>(inputTypeKey)) {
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
    return withKindText(inputTypeKey, rawText(input.type()), encodeKind(input.m_kind, encoder));
}

} // namespace vestril::config

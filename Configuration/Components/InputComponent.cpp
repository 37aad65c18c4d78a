/*
 * Stores an input as one flat dictionary: "InputType" names the kind, and the keys of that kind
 * sit beside it. Both directions share one key constant, so what encode() writes is what decode()
 * looks up.
 */
#include "Configuration/Components/InputComponent.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Keys/TypeIdentifier.h"

#include <string>

namespace vestril::config {

static_assert(Validatable<TextInput> && Validatable<SecureTextInput> && Validatable<ListInput> &&
                  Validatable<CheckboxesInput>,
              "every input kind may carry a validation item of its own");

namespace {
const std::string inputTypeKey = "InputType";
} // namespace

InputComponent InputComponent::decode(const Decoder& decoder) {
    // The key is read before decodeKind() runs, so a failure there stops decoding before an item
    // is built.
    return InputComponent(
        decodeKind(decoder.keyedContainer().decode<InputTypeIdentifier>(inputTypeKey), decoder));
}

PlistValue InputComponent::encode(const InputComponent& input, const Encoder& encoder) {
    return withKindText(inputTypeKey, rawText(input.type()), encodeKind(input.kind(), encoder));
}

} // namespace vestril::config

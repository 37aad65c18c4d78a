/*
 * Hands the decoding and encoding of a component to its kind variant, compares two components by
 * the kinds they hold, and builds the key that holds a list of components.
 */
#include "Configuration/Components/ComponentItem.h"

namespace vestril::config {

VESTRIL_KIND_COPIES_HERE(ComponentItem);

bool operator==(const ComponentItem& lhs, const ComponentItem& rhs) {
    return lhs.kind() == rhs.kind();
}

ComponentItem ComponentItem::decode(const Decoder& decoder) {
    return KindVariant::decode(decoder);
}

PlistValue ComponentItem::encode(const ComponentItem& component, const Encoder& encoder) {
    return KindVariant::encode(component, encoder);
}

MadeKeyWrapper<KeyWrapper<std::vector<ComponentItem>>> makeComponentsKeyWrapper() {
    // The empty list is a starting value; the key is still required.
    return {std::make_unique<KeyWrapper<std::vector<ComponentItem>>>(
        "Components", std::vector<ComponentItem>(), RequirementType::required)};
}

} // namespace vestril::config

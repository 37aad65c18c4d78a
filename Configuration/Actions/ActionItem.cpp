/*
 * Forwards an action entry's decoding and encoding to the variant base, and compares two entries
 * by the kind and item they hold.
 */
#include "Configuration/Actions/ActionItem.h"

namespace vestril::config {

VESTRIL_KIND_COPIES_HERE(ActionItem);

bool operator==(const ActionItem& lhs, const ActionItem& rhs) {
    return lhs.kind() == rhs.kind();
}

ActionItem ActionItem::decode(const Decoder& decoder) {
    return KindVariant::decode(decoder);
}

PlistValue ActionItem::encode(const ActionItem& action, const Encoder& encoder) {
    return KindVariant::encode(action, encoder);
}

} // namespace vestril::config

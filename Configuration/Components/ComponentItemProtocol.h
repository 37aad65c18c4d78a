#pragma once

#include "Configuration/Items/BorderItem.h"
#include "Configuration/Items/MarginsItem.h"
#include "Configuration/Keys/ConditionKeyWrapper.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Keys/KindVariant.h"

#include <optional>
#include <type_traits>
#include <variant>

namespace vestril::config {

// What the container reads of every component, whatever its kind: the three keys each kind
// declares first, in this order, before its own.
class ComponentItemProtocol : public KeysCodableItemBase {
public:
    Key<std::optional<MarginsItem>> margins{this, "Margins", std::nullopt, optional};
    Key<std::optional<BorderItem>> border{this, "Border", std::nullopt, optional};
    // The component is shown only while this condition holds; none: always shown.
    KeyField<ConditionKeyWrapper> condition{this, "Condition", std::nullopt, optional};
};

// The base of one kind of component: the common keys, then the kind's own keys declared by Item,
// decoded from the component's dictionary (the one that also holds "Type", which no kind reads).
//
//   struct SpacerComponent : ComponentKind<SpacerComponent> {
//       static std::string simpleTypeName() { return "Spacer"; }
//       Key<std::optional<double>> height{this, "Height", std::nullopt, optional};
//   };
template <class Item> class ComponentKind : public ComponentItemProtocol {
public:
    static Item decode(const Decoder& decoder) { return decodeItem<Item>(decoder); }
    static PlistValue encode(const Item& item, const Encoder& encoder) { return item.encodeKeys(encoder); }
};

// The keys of whichever kind a variant of kinds holds, without the key that names the kind.
template <class... Kinds> PlistValue encodeKind(const std::variant<Kinds...>& kinds, const Encoder& encoder) {
    return std::visit([&](const auto& kind) { return std::decay_t<decltype(kind)>::encode(kind, encoder); },
                      kinds);
}

} // namespace vestril::config

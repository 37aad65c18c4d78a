#pragma once

// Configuration items: plain values whose configuration keys are key wrappers.
//
// Declaring an item is writing its key table, one line per key in declaration order (the order
// in which decoding reads the keys, so the first failure reported is always the same):
//
//   struct ExampleItem : KeysCodableItem<ExampleItem> {
//       static std::string simpleTypeName() { return "ExampleItem"; }   // "ExampleItem (dictionary)"
//
//       //  field                                key              default       requirement, range or
//       strategy Key<std::string> title                  {this, "Title",   "",           required};
//       Key<std::optional<int>> slideIndex      {this, "Index",   std::nullopt,
//       requiredExcluding({"Offset"})}; Key<std::optional<int>> slideOffset     {this, "Offset",
//       std::nullopt, requiredExcluding({"Index"})}; Key<std::optional<double>> percentWidth {this, "Width",
//       std::nullopt, optional, ClosedRange{0, 1}}; Key<std::vector<std::string>> items     {this, "Items",
//       {},           required, ArrayCodingStrategy::customStringConvertible};
//       Key<std::optional<MarginsItem>> margins {this, "Margins", std::nullopt, optional};   // a nested item
//
//       void validateAfterDecoding() const override;      // only an item with rules across its keys
//   };
//
// Requirements: required, optional, requiredIfSpecified({...}), requiredIfNotSpecified({...}),
// exclude({...}), requiredExcluding({...}). A key held by a derived kind of wrapper is a
// KeyField<ThatWrapper>. Plain fields that are no keys are declared as usual and never coded.
//
// What the item gets: `ExampleItem::decode(decoder)` (the decoding run below, also reached through
// Coding<T>, so a key, an array or a dictionary of items decodes element by element with its
// position in the path), `ExampleItem::encode(item, encoder)` (every key that is required or was
// set), codableKeys(), validateKeys(), itemCodingPath(), expressionVariables(),
// forEachPopulatableValue() and allPlaceholderNames(). The application reads a value with
// `item.title->wrappedValue()` (through the value plugins); the model with `rawValue()`.

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Keys/KeyField.h"
#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Keys/KeysCodableItemBase.h"

namespace vestril::config {

// The decoding run of every item: the default item, its dictionary as a keyed container (a value
// that is no dictionary fails with the decoder's own error, unchanged), every key in declaration
// order (the first failure passes unchanged: a missing required key, a wrong type, an inner item's
// failure), then the range and requirement checks, registerDeclaredVariables() and
// validateAfterDecoding(), whose failure becomes `decodingError` at the item's path. Keys of the
// dictionary that no wrapper claims are ignored.
template <class Item> Item decodeItem(const Decoder& decoder) {
    Item item;
    item.decodeKeys(decoder.keyedContainer());
    return item;
}

// The base of every configuration item; Item is the item type itself, which must be default
// constructible (every key at its default) and declare `static std::string simpleTypeName()`.
template <class Item> class KeysCodableItem : public KeysCodableItemBase {
public:
    static Item decode(const Decoder& decoder) { return decodeItem<Item>(decoder); }
    static PlistValue encode(const Item& item, const Encoder& encoder) { return item.encodeKeys(encoder); }
};

} // namespace vestril::config

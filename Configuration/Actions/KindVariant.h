#pragma once

// Entries that come in kinds, chosen by the "Type" text of their dictionary (actions, monitors):
// the entry is a variant of one item per kind, in the order of the kinds' raw texts, and each kind
// reads its own keys from the same dictionary, after the keys every kind shares.

#include "Configuration/Coding/ConfigurationEnum.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Keys/TypeIdentifier.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace vestril::config {

// The base of one kind's item: the keys of Protocol (the keys every kind shares, declared first),
// then those that Item declares.
template <class Item, class Protocol> class ItemKind : public Protocol {
public:
    static Item decode(const Decoder& decoder) { return decodeItem<Item>(decoder); }
    static PlistValue encode(const Item& item, const Encoder& encoder) { return item.encodeKeys(encoder); }
};

// An entry (Entry, the type deriving from this one) of one of the Kinds, each an item derived
// from Protocol, listed in the order of the raw texts of TypeIdentifier.
template <class Entry, ConfigurationEnum TypeIdentifier, class Protocol, class... Kinds> class KindVariant {
public:
    using Kind = std::variant<Kinds...>;

    KindVariant(Kind kind) : m_kind(std::move(kind)) {}

    const Kind& kind() const { return m_kind; }
    TypeIdentifier type() const { return static_cast<TypeIdentifier>(m_kind.index()); }
    // The item when the entry is of kind K, else null.
    template <class K> const K* as() const { return std::get_if<K>(&m_kind); }

    // The item, whatever its kind: what every kind has.
    const Protocol& item() const {
        return std::visit([](const Protocol& payload) -> const Protocol& { return payload; }, m_kind);
    }
    Protocol& item() {
        return std::visit([](Protocol& payload) -> Protocol& { return payload; }, m_kind);
    }

    friend bool operator==(const KindVariant&, const KindVariant&) = default;

    // The kind from "Type" (absent, not a text or no kind: one `decodingError` at the entry's path
    // listing every kind), then that kind's item from the same dictionary, whose failures pass
    // unchanged.
    static Entry decode(const Decoder& decoder) {
        const auto type = decodeTypeIdentifier<TypeIdentifier>(decoder.keyedContainer());
        return Entry(
            decodeKindAt(static_cast<std::size_t>(type), decoder, std::index_sequence_for<Kinds...>()));
    }

    // "Type" with the kind's raw text, then the item's keys.
    static PlistValue encode(const Entry& entry, const Encoder& encoder) {
        const PlistValue keys = std::visit(
            [&](const auto& payload) { return std::decay_t<decltype(payload)>::encode(payload, encoder); },
            entry.kind());
        return encodeTypeIdentifier(entry.type(), keys);
    }

private:
    static_assert(sizeof...(Kinds) == ConfigurationEnumTraits<TypeIdentifier>::cases.size(),
                  "one kind per raw text");

    template <std::size_t... Index>
    static Kind decodeKindAt(std::size_t index, const Decoder& decoder, std::index_sequence<Index...>) {
        using DecodeKind = Kind (*)(const Decoder&);
        static constexpr std::array<DecodeKind, sizeof...(Index)> decoders{
            [](const Decoder& kindDecoder) -> Kind {
                return Kind(std::in_place_index<Index>,
                            std::variant_alternative_t<Index, Kind>::decode(kindDecoder));
            }...};
        return decoders.at(index)(decoder);
    }

    Kind m_kind;
};

} // namespace vestril::config

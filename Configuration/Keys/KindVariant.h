#pragma once

// Entries that come in kinds, chosen by the "Type" text of their dictionary (actions, monitors,
// components): the entry is a variant of one item per kind, and each kind reads its own keys from
// the same dictionary, after the keys every kind shares.

#include "Configuration/Coding/ConfigurationEnum.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Keys/TypeIdentifier.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

// Declares the special members of a kind's item, defined in the kind's own source file with
// VESTRIL_KIND_MEMBERS_HERE: a variant of kinds then makes, copies, moves and destroys an item
// through one call, instead of compiling every key of every kind inline wherever a list of them
// is decoded, copied or compared.
#define VESTRIL_KIND_MEMBERS_ELSEWHERE(Item)                                                                 \
    Item();                                                                                                  \
    Item(const Item&);                                                                                       \
    Item(Item&&) noexcept;                                                                                   \
    Item& operator=(const Item&);                                                                            \
    Item& operator=(Item&&) noexcept;                                                                        \
    ~Item() override

// The copies, moves and destructor of a kind declared with VESTRIL_KIND_MEMBERS_ELSEWHERE, for a
// kind whose default constructor is written out, and of a list of kinds that declares them.
#define VESTRIL_KIND_COPIES_HERE(Item)                                                                       \
    Item::Item(const Item&) = default;                                                                       \
    Item::Item(Item&&) noexcept = default;                                                                   \
    Item& Item::operator=(const Item&) = default;                                                            \
    Item& Item::operator=(Item&&) noexcept = default;                                                        \
    Item::~Item() = default

#define VESTRIL_KIND_MEMBERS_HERE(Item)                                                                      \
    Item::Item() = default;                                                                                  \
    VESTRIL_KIND_COPIES_HERE(Item)

namespace vestril::config {

// The base of one kind's item: the keys of Protocol (the keys every kind shares, declared first),
// then those that Item declares.
template <class Item, class Protocol> class ItemKind : public Protocol {
public:
    static Item decode(const Decoder& decoder) { return decodeItem<Item>(decoder); }
    static PlistValue encode(const Item& item, const Encoder& encoder) { return item.encodeKeys(encoder); }
};

// An entry (Entry, the type deriving from this one) of one of the Kinds, each an item derived
// from Protocol (or holding kinds of its own whose `item()` is one), listed in the order of the
// raw texts of TypeIdentifier. An Entry whose Kinds come in another order lists the identifier of
// each in a static `kindOrder` array.
template <class Entry, ConfigurationEnum TypeIdentifier, class Protocol, class... Kinds> class KindVariant {
public:
    using Kind = std::variant<Kinds...>;

    KindVariant(Kind kind) : m_kind(std::move(kind)) {}

    const Kind& kind() const { return m_kind; }
    TypeIdentifier type() const { return kindTypes().at(m_kind.index()); }
    // The item when the entry is of kind K, else null.
    template <class K> const K* as() const { return std::get_if<K>(&m_kind); }

    // The item, whatever its kind: what every kind has.
    const Protocol& item() const {
        return std::visit([](const auto& payload) -> const Protocol& { return itemOf(payload); }, m_kind);
    }
    Protocol& item() {
        return std::visit([](auto& payload) -> Protocol& { return itemOf(payload); }, m_kind);
    }

    friend bool operator==(const KindVariant&, const KindVariant&) = default;

    // The kind from "Type" (absent, not a text or no kind: one `decodingError` at the entry's path
    // listing every kind), then that kind's item from the same dictionary, whose failures pass
    // unchanged.
    static Entry decode(const Decoder& decoder) {
        return Entry(decodeKind(decodeTypeIdentifier<TypeIdentifier>(decoder.keyedContainer()), decoder));
    }

    // "Type" with the kind's raw text, then the item's keys.
    static PlistValue encode(const Entry& entry, const Encoder& encoder) {
        const PlistValue keys = std::visit(
            [&](const auto& payload) { return std::decay_t<decltype(payload)>::encode(payload, encoder); },
            entry.kind());
        return encodeTypeIdentifier(entry.type(), keys);
    }

protected:
    // The item of kind `type` from the entry's dictionary, for an Entry that reads its kind itself.
    static Kind decodeKind(TypeIdentifier type, const Decoder& decoder) {
        const auto types = kindTypes();
        const auto alternative =
            static_cast<std::size_t>(std::find(types.begin(), types.end(), type) - types.begin());
        return decodeKindAt(alternative, decoder, std::index_sequence_for<Kinds...>());
    }

private:
    static_assert(sizeof...(Kinds) == ConfigurationEnumTraits<TypeIdentifier>::cases.size(),
                  "one kind per raw text");

    // The identifier of each alternative of Kind.
    static constexpr std::array<TypeIdentifier, sizeof...(Kinds)> kindTypes() {
        if constexpr (requires { Entry::kindOrder; }) {
            return Entry::kindOrder;
        } else {
            std::array<TypeIdentifier, sizeof...(Kinds)> types{};
            for (std::size_t index = 0; index < types.size(); ++index) {
                types[index] = static_cast<TypeIdentifier>(index);
            }
            return types;
        }
    }

    template <class K> static auto& itemOf(K& payload) {
        if constexpr (std::is_base_of_v<Protocol, std::remove_const_t<K>>) {
            return payload;
        } else {
            return payload.item();
        }
    }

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

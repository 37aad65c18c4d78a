/*
 * Decodes, encodes and walks the nested value of a request body. Decoding tries the kinds of the
 * variant one after another and keeps the first that succeeds. The two walks, variables() and
 * mappingTexts(), recurse through lists and dictionaries and act on texts alone; filling
 * placeholders and running a plugin are both a mappingTexts() call with a different function.
 */
#include "Configuration/Items/BodyItem.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"

#include <new>
#include <optional>
#include <type_traits>
#include <utility>

namespace vestril::config {

namespace {

template <class T> std::optional<T> attempt(const Decoder& decoder) {
    // Turns down a value of an unsuitable kind without paying for a thrown exception.
    if (!kindMayDecodeAs<T>(decoder.value())) {
        return std::nullopt;
    }
    try {
        return Coding<T>::decode(decoder);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the kind. Taken as a mismatch, it would let the
        // next kinds be tried and end as a misleading body error. This handler must stand before
        // the general one, which would catch it too.
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The coding path as its list of keys, the form in which the body's failure names it.
std::string codingKeysList(const CodingPath& path) {
    // Keys described as a and b give "[a, b]"; an empty path gives "[]".
    std::string list = "[";
    for (std::size_t i = 0; i < path.size(); ++i) {
        list += (i > 0 ? ", " : "") + path[i].description();
    }
    return list + "]";
}

// A failure inside a list or dictionary only means that the value is not of that kind.
template <class Kind, class... More> std::optional<BodyItem> firstDecodedKind(const Decoder& decoder) {
    if (auto value = attempt<Kind>(decoder)) {
        return BodyItem(BodyItem::Value(std::move(*value)));
    }
    // The recursion drops one kind at each step and must stop at compile time, since the template
    // needs at least one kind.
    if constexpr (sizeof...(More) > 0) {
        return firstDecodedKind<More...>(decoder);
    } else {
        return std::nullopt;
    }
}

} // namespace

BodyItem BodyItem::decode(const Decoder& decoder) {
    // The order of this list decides the result whenever a value could decode as more than one
    // kind.
    if (auto body = firstDecodedKind<std::string, bool, std::int64_t, double, List, Dictionary>(decoder)) {
        return std::move(*body);
    }
    throw ConfigurationError::requestBodyCoding(codingKeysList(decoder.codingPath()));
}

PlistValue BodyItem::encode(const BodyItem& body, const Encoder& encoder) {
    return std::visit(
        [&](const auto& value) { return Coding<std::decay_t<decltype(value)>>::encode(value, encoder); },
        body.m_value);
}

std::set<std::string> BodyItem::variables() const {
    return std::visit(
        [](const auto& value) {
            using Kind = std::decay_t<decltype(value)>;
            std::set<std::string> names;
            if constexpr (std::is_same_v<Kind, std::string>) {
                names = populatableVariables(value);
            } else if constexpr (std::is_same_v<Kind, List>) {
                for (const auto& element : value) {
                    // Names already present stay behind in the temporary set and vanish with it,
                    // so a name used in several elements is given once.
                    names.merge(element.variables());
                }
            } else if constexpr (std::is_same_v<Kind, Dictionary>) {
                for (const auto& entry : value) {
                    names.merge(entry.second.variables());
                }
            }
            return names;
        },
        m_value);
}

BodyItem BodyItem::mappingTexts(const std::function<std::string(const std::string&)>& change) const {
    return std::visit(
        [&](const auto& value) -> BodyItem {
            using Kind = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Kind, std::string>) {
                // The result stays a text whatever it looks like: a placeholder filled with 42
                // gives the text "42", not an integer.
                return BodyItem(Value(change(value)));
            } else if constexpr (std::is_same_v<Kind, List>) {
                List mapped;
                mapped.reserve(value.size());
                for (const auto& element : value) {
                    mapped.push_back(element.mappingTexts(change));
                }
                return BodyItem(Value(std::move(mapped)));
            } else if constexpr (std::is_same_v<Kind, Dictionary>) {
                Dictionary mapped;
                for (const auto& [key, element] : value) {
                    // Keys are copied as they are, so two entries cannot fall together under one
                    // changed key.
                    mapped.insertOrAssign(key, element.mappingTexts(change));
                }
                return BodyItem(Value(std::move(mapped)));
            } else {
                return BodyItem(Value(value));
            }
        },
        m_value);
}

BodyItem PopulatableTraits<BodyItem>::populated(const BodyItem& body, const VariableValues& values) {
    // The qualification is needed: inside this member, a plain populated would find the member
    // itself and hide the function for texts.
    return body.mappingTexts([&](const std::string& text) { return config::populated(text, values); });
}

BodyItem PluginTraversal<BodyItem>::apply(const BodyItem& body, const Plugin& plugin) {
    return body.mappingTexts([&](const std::string& text) { return plugin.processText(text); });
}

} // namespace vestril::config

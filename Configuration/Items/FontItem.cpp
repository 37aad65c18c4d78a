/*
 * Turns a font's keys into what text is drawn with: a font completed from a fallback, a choice of
 * name, size and weight, or a style sheet. filled() reads both fonts through the fillers and
 * stores the results in a new item, leaving its sources unchanged. fontSelection() and
 * cssStyleBlock() read their own item alone, so a fallback counts there only when they are called
 * on the result of filled().
 */
#include "Configuration/Items/FontItem.h"

#include "Configuration/Coding/RealDescription.h"

#include <cctype>

namespace vestril::config {

namespace {

// Stores the value only when there is one, so an absent value stays unset as in a default font.
template <class Field, class Value> void setIfPresent(Field& field, Value value) {
    // Storing an empty optional would still mark the key as set, and encoding would then write it.
    if (value) {
        field->setValue(std::move(value));
    }
}

// The first of the two that is present.
template <class Value> Value either(Value own, Value fallback) {
    // Presence decides, not the value: a size of 0.0 still wins over the fallback's.
    return own ? own : fallback;
}

// The point size the percentages of a style sheet are relative to.
constexpr double cssBaseFontSize = 13.0;

} // namespace

FontItem FontItem::filled(const std::optional<FontItem>& fallback, const PluginList& fillers) const {
    const FontItem* other = fallback ? &*fallback : nullptr;
    FontItem result;
    setIfPresent(result.systemFontWeight,
                 either(systemFontWeight->wrappedValue(fillers),
                        other ? other->systemFontWeight->wrappedValue(fillers) : std::nullopt));
    setIfPresent(result.size, either(size->wrappedValue(fillers),
                                     other ? other->size->wrappedValue(fillers) : std::nullopt));
    setIfPresent(result.name, either(name->wrappedValue(fillers),
                                     other ? other->name->wrappedValue(fillers) : std::nullopt));
    setIfPresent(result.textAlignment,
                 either(textAlignment->wrappedValue(fillers),
                        other ? other->textAlignment->wrappedValue(fillers) : std::nullopt));
    setIfPresent(result.color, either(color->wrappedValue(fillers),
                                      other ? other->color->wrappedValue(fillers) : std::nullopt));
    return result;
}

std::optional<FontSelection> FontItem::fontSelection(const PluginList& fillers) const {
    const auto fontName = name->wrappedValue(fillers);
    const auto fontSize = size->wrappedValue(fillers);
    const auto weight = systemFontWeight->wrappedValue(fillers);
    if (fontName) {
        // A named font takes no weight: the name already chooses one.
        return FontSelection{fontName, fontSize, FontSystemFontWeight::regular};
    }
    // A size alone gives the regular weight, a weight alone leaves the size open; a colour or an
    // alignment alone selects no font.
    if (fontSize || weight) {
        return FontSelection{std::nullopt, fontSize, weight.value_or(FontSystemFontWeight::regular)};
    }
    return std::nullopt;
}

std::string FontItem::cssStyleBlock(const PluginList& fillers) const {
    const auto fontSize = size->wrappedValue(fillers);
    // A size of 26 gives 26 * 100 / 13 = 200 percent.
    const double percentage = fontSize ? *fontSize * 100.0 / cssBaseFontSize : 100.0;
    const std::string family = name->wrappedValue(fillers).value_or(defaultCssFontFamily);
    std::string alignment(rawText(textAlignment->wrappedValue(fillers).value_or(TextAlignment::left)));
    for (char& character : alignment) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative char
        // values.
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    // The rule for "*" also matches code and pre; their own rule is more specific, so it restores
    // a monospaced family there.
    return "    html { font-size: " + realDescription(percentage) +
           "%; }\n    * {\n        font-family: " + family + ";\n        text-align: " + alignment +
           ";\n    }\n    code, pre {\n        font-family: ui-monospace, Menlo, monospace;\n    }";
}

int numericWeight(FontSystemFontWeight weight) {
    switch (weight) {
    case FontSystemFontWeight::ultralight:
        return 100;
    case FontSystemFontWeight::thin:
        return 200;
    case FontSystemFontWeight::light:
        return 300;
    case FontSystemFontWeight::regular:
        return 400;
    case FontSystemFontWeight::medium:
        return 500;
    case FontSystemFontWeight::semibold:
        return 600;
    case FontSystemFontWeight::bold:
        return 700;
    case FontSystemFontWeight::heavy:
        return 800;
    case FontSystemFontWeight::black:
        return 900;
    }
    // Reached only by a value outside the enumerators; it counts as regular.
    return 400;
}

} // namespace vestril::config

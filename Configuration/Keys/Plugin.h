#pragma once

#include "Configuration/Coding/PlistType.h"
#include "Configuration/Coding/ValueShape.h"
#include "Foundation/Url.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vestril::config {

class Plugin;

// How an item type whose values hold texts meets the plugins, for a type the plugins must see
// into (a request body is one). Specialise next to the type:
//   template <> struct PluginTraversal<BodyItem> {
//       static BodyItem apply(BodyItem body, const Plugin& plugin);  // each text: plugin.processText
//   };
template <class T> struct PluginTraversal {};

// A value plugin (a filler): what the application's reads of configuration values pass through.
// The reader of a value gives the fillers to the read (`key->wrappedValue(fillers)`), in order;
// nothing is registered process-wide, so two readers never see each other's fillers (the
// placeholder filler of the application reads its own variables store).
//
// C++ has no type-generic virtual, so a plugin sees the leaves a value is built of: `process`
// takes a value of any type and hands every text to processText and every address to
// processAddress, including those inside optionals and arrays, and those of a type with a
// PluginTraversal specialisation; it returns every other value unchanged. Dictionaries of texts
// are left alone, as placeholders are neither recorded nor filled in them. Nested items are left
// alone too: their own key wrappers pass their values through the plugins when they are read.
//
//   class PlaceholderPlugin : public Plugin {
//       std::string processText(std::string text) const override { return fill(text); }
//       Url processAddress(Url address) const override { return fill(address); }
//   };
//   const PluginList fillers{std::make_shared<PlaceholderPlugin>(store)};
//   std::string title = item.title->wrappedValue(fillers);
//
// A plugin is called from every thread its reader reads values on; it must be safe for that.
class Plugin {
public:
    Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    virtual ~Plugin() = default;

    virtual std::string processText(std::string text) const { return text; }
    virtual Url processAddress(Url address) const { return address; }

    template <class T> T process(T value) const;
};

using PluginList = std::vector<std::shared_ptr<const Plugin>>;

// Whether a value of type T can hold anything a plugin sees; other types skip the plugins.
template <class T> constexpr bool reachesPlugins() {
    if constexpr (requires(T value, const Plugin& plugin) {
                      PluginTraversal<T>::apply(std::move(value), plugin);
                  }) {
        return true;
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Url>) {
        return true;
    } else if constexpr (isOptional<T> || isList<T>) {
        // Dictionaries of texts are left alone.
        return reachesPlugins<ElementOf<T>>();
    } else {
        return false;
    }
}

template <class T> T Plugin::process(T value) const {
    if constexpr (requires(const Plugin& plugin) { PluginTraversal<T>::apply(std::move(value), plugin); }) {
        return PluginTraversal<T>::apply(std::move(value), *this);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return processText(std::move(value));
    } else if constexpr (std::is_same_v<T, Url>) {
        return processAddress(std::move(value));
    } else if constexpr (!reachesPlugins<T>()) {
        return value;
    } else {
        forEachElement(value, [this](auto& element) { element = process(std::move(element)); });
        return value;
    }
}

// Passes the value through every plugin of the list in order, each receiving the previous result.
template <class T> T processThroughPlugins(T value, const PluginList& plugins) {
    if constexpr (reachesPlugins<T>()) {
        for (const auto& plugin : plugins) {
            value = plugin->process(std::move(value));
        }
    }
    return value;
}

} // namespace vestril::config

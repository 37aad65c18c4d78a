/*
 * Both overrides pass their value to one template, which returns it as it came when it names no
 * variable and otherwise fills it from a copy of the store's table; a failed fill is logged and
 * the unfilled value returned.
 */
#include "Application/Variables/PlaceholderPlugin.h"

#include "Application/Logging/Log.h"
#include "Application/Variables/ContentManager.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Placeholders.h"
#include "Configuration/Variables/Populatable.h"

#include <stdexcept>

namespace vestril::app {

namespace {

// The store is read here, outside its lock, once per value.
template <class Value> Value filled(Value value, const ContentManager& store) {
    // Spares plain values the copy of the whole table.
    if (config::populatableVariables(value).empty())
        return value;
    try {
        // Passed without a move, since `value` is still returned after either handler.
        return config::populated(value, store.variables());
    } catch (const config::ExpressionError& error) {
        log().warning(error.message());
    } catch (const std::length_error&) {
        log().warning("The placeholders of a value were left unfilled: filled, it would exceed " +
                      std::to_string(config::maximumFilledLength) + " bytes.");
    }
    return value;
}

} // namespace

PlaceholderPlugin::PlaceholderPlugin(const ContentManager& store) : m_store(store) {}

std::string PlaceholderPlugin::processText(std::string text) const {
    return filled(std::move(text), m_store);
}

Url PlaceholderPlugin::processAddress(Url address) const {
    return filled(std::move(address), m_store);
}

} // namespace vestril::app

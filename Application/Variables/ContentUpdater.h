/*
 * Pairs a typed value with a placeholder variable: assigning stores the value, turns it into text
 * and writes that to the store, where observers still hear of a changed text although nothing is
 * logged.
 */
#pragma once

#include "Application/Variables/ContentManager.h"

#include <concepts>
#include <string>
#include <utility>

namespace vestril::app {

// A value mirrored into a built-in placeholder variable: each assignment is published silently;
// the initial value is not.
template <class Value> class ContentUpdater {
public:
    ContentUpdater(config::GeneralSectionPlaceholders placeholder, Value initial, ContentManager& store)
        : m_placeholder(placeholder), m_value(std::move(initial)), m_store(store) {}

    ContentUpdater& operator=(Value value) {
        m_value = std::move(value);
        m_store.setVariable(config::rawText(m_placeholder), textOf(m_value), VariableLogging::silent);
        return *this;
    }

    const Value& wrappedValue() const { return m_value; }
    config::GeneralSectionPlaceholders placeholder() const { return m_placeholder; }

private:
    static std::string textOf(const Value& value) {
        // Tested before the integral case, which bool also satisfies: `std::to_string(true)` would
        // give "1" instead of "true".
        if constexpr (std::same_as<Value, bool>)
            return value ? "true" : "false";
        else if constexpr (std::integral<Value>)
            return std::to_string(value);
        else
            return std::string(value);
    }

    config::GeneralSectionPlaceholders m_placeholder;
    Value m_value;
    // Held by reference, so the store must outlive this object.
    ContentManager& m_store;
};

} // namespace vestril::app

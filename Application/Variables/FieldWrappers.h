#pragma once

#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vestril::app {

// The configuration loaded now; std::logic_error when none was loaded yet.
inline std::shared_ptr<const config::LoadedConfiguration>
loadedSnapshot(const CurrentConfiguration& current) {
    auto snapshot = current.snapshot();
    if (!snapshot)
        throw std::logic_error("a configuration value was read before the configuration was loaded");
    return snapshot;
}

// One value of the given configuration, read anew at every read so a reload is seen at once.
// The key path gets the fillers to read its keys through.
template <class Value> class Config {
public:
    using KeyPath = std::function<Value(const config::Configuration&, const config::PluginList&)>;

    Config(KeyPath keyPath, const CurrentConfiguration& current)
        : m_keyPath(std::move(keyPath)), m_current(current) {}
    // A key path that reads no key through the fillers (a whole section, say).
    Config(std::function<Value(const config::Configuration&)> keyPath, const CurrentConfiguration& current)
        : Config([path = std::move(keyPath)](const config::Configuration& configuration,
                                             const config::PluginList&) { return path(configuration); },
                 current) {}

    // Returned instead of the configuration's value when present.
    std::optional<Value> overrideValue;

    // Whether `wrappedValue()` has something to read: an override or a loaded configuration.
    bool isAvailable() const { return overrideValue.has_value() || m_current.snapshot() != nullptr; }

    // Reading before any configuration was loaded is a fault of the program: std::logic_error.
    Value wrappedValue() const {
        if (overrideValue)
            return *overrideValue;
        const auto snapshot = loadedSnapshot(m_current);
        return m_keyPath(snapshot->configuration(), m_current.fillers());
    }

private:
    KeyPath m_keyPath;
    const CurrentConfiguration& m_current;
};

// One part of the given configuration, read where the configuration holds it, so a large part is
// not copied at each read: the pointer keeps the configuration it was read from. Read anew at every
// read, as `Config`.
template <class Value> class ConfigPart {
public:
    using KeyPath = std::function<const Value&(const config::Configuration&)>;

    ConfigPart(KeyPath keyPath, const CurrentConfiguration& current)
        : m_keyPath(std::move(keyPath)), m_current(current) {}

    // Reading before any configuration was loaded is a fault of the program: std::logic_error.
    std::shared_ptr<const Value> wrappedValue() const {
        const auto snapshot = loadedSnapshot(m_current);
        return std::shared_ptr<const Value>(snapshot, &m_keyPath(snapshot->configuration()));
    }

private:
    KeyPath m_keyPath;
    const CurrentConfiguration& m_current;
};

// One value of a manager that may not exist yet: its default until it does.
template <class Manager, class Value> class Monitoring {
public:
    using ManagerSource = std::function<std::shared_ptr<const Manager>()>;
    using KeyPath = std::function<Value(const Manager&)>;

    Monitoring(ManagerSource manager, KeyPath keyPath, Value defaultValue)
        : m_manager(std::move(manager)), m_keyPath(std::move(keyPath)),
          m_defaultValue(std::move(defaultValue)) {}

    std::optional<Value> overrideValue;

    Value wrappedValue() const {
        if (overrideValue)
            return *overrideValue;
        if (const auto manager = m_manager ? m_manager() : nullptr)
            return m_keyPath(*manager);
        return m_defaultValue;
    }

private:
    ManagerSource m_manager;
    KeyPath m_keyPath;
    Value m_defaultValue;
};

// The handler of custom triggers: the override, else the live handler, which may be absent.
template <class Handler> class Trigger {
public:
    using HandlerSource = std::function<std::shared_ptr<Handler>()>;

    explicit Trigger(HandlerSource handler) : m_handler(std::move(handler)) {}

    std::shared_ptr<Handler> overrideValue;

    std::shared_ptr<Handler> wrappedValue() const {
        if (overrideValue)
            return overrideValue;
        return m_handler ? m_handler() : nullptr;
    }

private:
    HandlerSource m_handler;
};

} // namespace vestril::app

#pragma once

#include <functional>
#include <vector>

namespace vestril::api {

// Transforms applied in list order, each one's output replacing the value.
template <class T> struct PluginCollection {
    std::vector<std::function<T(T)>> plugins;

    T apply(T value) const {
        for (const auto& plugin : plugins) {
            value = plugin(std::move(value));
        }
        return value;
    }
};

} // namespace vestril::api

#pragma once

#include <functional>

namespace vestril::config {
class ComponentItem;
struct Configuration;
} // namespace vestril::config

namespace vestril::app {

// Visits every component of the configuration's containers in order: each slide's containers,
// then the menu-bar slide's (when the file gives it), then the side container's (when there is
// one). Components inside a carousel are not visited.
void forEachComponent(const config::Configuration& configuration,
                      const std::function<void(const config::ComponentItem&)>& visit);

} // namespace vestril::app

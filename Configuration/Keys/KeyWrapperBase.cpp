#include "Configuration/Keys/KeyWrapperBase.h"

#include "Configuration/Decoding/SharedSnapshot.h"

#include <cmath>

namespace vestril::config {

namespace {

SharedSnapshot<PluginList>& pluginRegistry() {
    static SharedSnapshot<PluginList> registry(std::make_shared<const PluginList>());
    return registry;
}

} // namespace

KeyWrapperBase::KeyWrapperBase(ConfigCodingKey name, KeyRequirement requirement, KeySettings settings)
    : m_name(std::move(name)), m_requirement(std::move(requirement)), m_range(settings.range),
      m_arrayCodingStrategy(settings.arrayCodingStrategy) {}

void KeyWrapperBase::validate(const KeyMap& keys) const {
    checkRange();
    checkRequirement(*this, keys);
}

std::string KeyWrapperBase::keyPath() const {
    return codingPathDescription(m_name, m_decodingPath);
}

void KeyWrapperBase::checkRealInRange(double value) const {
    if (m_range && (std::isnan(value) || !m_range->contains(value))) {
        throw ConfigurationError::wrongValueInRange(value, *m_range, keyPath());
    }
}

void KeyWrapperBase::registerPlugin(std::shared_ptr<const Plugin> plugin) {
    pluginRegistry().update([&](const PluginList& plugins) {
        auto extended = std::make_shared<PluginList>(plugins);
        extended->push_back(std::move(plugin));
        return extended;
    });
}

std::shared_ptr<const PluginList> KeyWrapperBase::plugins() {
    return pluginRegistry().load();
}

} // namespace vestril::config

#include "Configuration/Keys/KeyWrapperBase.h"

#include <cmath>

namespace vestril::config {

KeyWrapperBase::KeyWrapperBase(ConfigCodingKey name, KeyRequirement requirement, KeySettings settings)
    : m_name(std::move(name)), m_requirement(std::move(requirement)), m_range(settings.range),
      m_arrayCodingStrategy(settings.arrayCodingStrategy) {}

void KeyWrapperBase::validate(const KeyMap& keys) const {
    checkRange();
    checkRequirement(*this, keys);
}

const std::string& KeyWrapperBase::decodingPath() const {
    static const std::string none;
    return m_decodingPath ? *m_decodingPath : none;
}

void KeyWrapperBase::setDecodingPath(std::string path) {
    m_decodingPath = std::make_shared<const std::string>(std::move(path));
}

std::string KeyWrapperBase::keyPath() const {
    return codingPathDescription(m_name, decodingPath());
}

void KeyWrapperBase::checkRealInRange(double value) const {
    if (m_range && (std::isnan(value) || !m_range->contains(value))) {
        throw ConfigurationError::wrongValueInRange(value, *m_range, keyPath());
    }
}

} // namespace vestril::config

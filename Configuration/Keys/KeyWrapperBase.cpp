#include "Configuration/Keys/KeyWrapperBase.h"

#include "Foundation/SmallBlocks.h"

#include <cmath>
#include <new>

namespace vestril::config {

void* CodableKey::operator new(std::size_t size) {
    return size <= smallBlockLimit ? takeSmallBlock(size, SmallBlockUse::kept) : ::operator new(size);
}

void CodableKey::operator delete(void* wrapper, std::size_t size) noexcept {
    if (size <= smallBlockLimit) {
        releaseSmallBlock(wrapper);
    } else {
        ::operator delete(wrapper);
    }
}

KeyDeclaration& KeyWrapperBase::ownDeclaration() {
    if (m_declaration.use_count() > 1) {
        m_declaration = m_declaration->copy();
    }
    // Held by this wrapper alone: writing it changes no other wrapper.
    return const_cast<KeyDeclaration&>(*m_declaration);
}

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
    return codingPathDescription(name(), decodingPath());
}

void KeyWrapperBase::checkRealInRange(double value) const {
    const auto& keyRange = range();
    if (keyRange && (std::isnan(value) || !keyRange->contains(value))) {
        throw ConfigurationError::wrongValueInRange(value, *keyRange, keyPath());
    }
}

} // namespace vestril::config

#pragma once

#include "Configuration/Coding/ArrayCodingStrategy.h"
#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Keys/CodableKey.h"
#include "Configuration/Keys/KeyRequirement.h"
#include "Configuration/Keys/Plugin.h"

#include <memory>
#include <optional>
#include <string>

namespace vestril::config {

// What an item may set on a key besides its default and requirement: a range for a real, or the
// array strategy for an array of texts.
struct KeySettings {
    std::optional<ClosedRange> range;
    std::optional<ArrayCodingStrategy> arrayCodingStrategy;

    KeySettings() = default;
    KeySettings(ClosedRange keyRange) : range(keyRange) {}
    KeySettings(ArrayCodingStrategy strategy) : arrayCodingStrategy(strategy) {}
};

// The part of every key wrapper that does not depend on its value type: the presence flags, the
// key, the decoding path, the requirement, the range and the array strategy.
class KeyWrapperBase : public CodableKey {
public:
    bool wasGivenValueWhileDecoding() const override { return m_wasGivenValueWhileDecoding; }
    void setWasGivenValueWhileDecoding(bool given) { m_wasGivenValueWhileDecoding = given; }

    bool valueWasSet() const override { return m_valueWasSet; }
    void setValueWasSet(bool set) { m_valueWasSet = set; }

    const ConfigCodingKey& name() const override { return m_name; }
    void setName(ConfigCodingKey name) { m_name = std::move(name); }

    const std::string& decodingPath() const override;
    void setDecodingPath(std::string path);
    // The keys of one item share the text of its path.
    void setDecodingPath(std::shared_ptr<const std::string> path) { m_decodingPath = std::move(path); }

    const KeyRequirement& requirement() const override { return m_requirement; }
    void setRequirement(KeyRequirement requirement) { m_requirement = std::move(requirement); }

    const std::optional<ClosedRange>& range() const { return m_range; }
    void setRange(std::optional<ClosedRange> range) { m_range = range; }

    const std::optional<ArrayCodingStrategy>& arrayCodingStrategy() const { return m_arrayCodingStrategy; }
    void setArrayCodingStrategy(std::optional<ArrayCodingStrategy> strategy) {
        m_arrayCodingStrategy = strategy;
    }

    void validate(const KeyMap& keys) const override;

    // The path of the key itself: the decoding path followed by the key (Slides[0].Index).
    std::string keyPath() const;

protected:
    KeyWrapperBase(ConfigCodingKey name, KeyRequirement requirement, KeySettings settings);
    KeyWrapperBase(const KeyWrapperBase&) = default;

    // Fails with `wrongValueInRange` when the key has a range and the real lies outside it; a NaN
    // lies outside every range.
    void checkRealInRange(double value) const;

private:
    bool m_wasGivenValueWhileDecoding = false;
    bool m_valueWasSet = false;
    ConfigCodingKey m_name;
    std::shared_ptr<const std::string> m_decodingPath;
    KeyRequirement m_requirement;
    std::optional<ClosedRange> m_range;
    std::optional<ArrayCodingStrategy> m_arrayCodingStrategy;
};

} // namespace vestril::config

#pragma once

#include "Configuration/Coding/ArrayCodingStrategy.h"
#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Keys/CodableKey.h"
#include "Configuration/Keys/KeyRequirement.h"
#include "Configuration/Keys/Plugin.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace vestril::config {

class Decoder;

// What an item may set on a key besides its default and requirement: a range for a real, or the
// array strategy for an array of texts.
struct KeySettings {
    std::optional<ClosedRange> range;
    std::optional<ArrayCodingStrategy> arrayCodingStrategy;

    KeySettings() = default;
    KeySettings(ClosedRange keyRange) : range(keyRange) {}
    KeySettings(ArrayCodingStrategy strategy) : arrayCodingStrategy(strategy) {}
};

// What a key's declaration fixes: its key, requirement, range and array strategy (and, in the
// typed form below, its default). It never changes once a wrapper holds it, so every wrapper of
// one declaration shares one; a setter gives its wrapper a copy of its own first.
struct KeyDeclaration {
    ConfigCodingKey name;
    KeyRequirement requirement;
    std::optional<ClosedRange> range;
    std::optional<ArrayCodingStrategy> arrayCodingStrategy;

    KeyDeclaration(ConfigCodingKey keyName, KeyRequirement keyRequirement, KeySettings settings)
        : name(std::move(keyName)), requirement(std::move(keyRequirement)), range(settings.range),
          arrayCodingStrategy(settings.arrayCodingStrategy) {}
    KeyDeclaration(const KeyDeclaration&) = default;
    KeyDeclaration& operator=(const KeyDeclaration&) = delete;
    virtual ~KeyDeclaration() = default;

    virtual std::shared_ptr<KeyDeclaration> copy() const { return std::make_shared<KeyDeclaration>(*this); }

    // Whether it declares the key of that text with that requirement and those settings.
    bool declares(const char* keyName, const KeyRequirement& keyRequirement,
                  const KeySettings& settings) const;

    // Whether it has those settings; none when null.
    bool hasSettings(const KeySettings* settings) const {
        return settings ? range == settings->range && arrayCodingStrategy == settings->arrayCodingStrategy
                        : !range && !arrayCodingStrategy;
    }
};

// A requirement as a key list writes it, without a copy: its case alone (`required`, `optional`),
// or a requirement that lists other keys.
struct RequirementArgument {
    RequirementType type;
    const KeyRequirement* listed = nullptr;

    bool matches(const KeyRequirement& requirement) const {
        return listed ? requirement == *listed : requirement.type == type && requirement.keys.empty();
    }
    KeyRequirement made() const { return listed ? *listed : KeyRequirement(type); }
};

// The declarations written in items' key lists that later ones of the same key, value type,
// default, requirement and settings share: per thread, so that no lock is taken; by value type and
// the address of the key's text, compared whole all the same. A default that never equals itself
// (a NaN) would add a declaration at every call: past a few, declarations are no longer shared.
inline constexpr std::size_t sharedDeclarationsAtMost = 8;
std::vector<std::shared_ptr<const KeyDeclaration>>&
sharedDeclarationCandidates(const std::type_info& valueType, const char* name);

// The shared declaration of that place with that requirement and settings whose default the
// comparison finds equal to `defaultValue`; null when there is none yet. Compiled once here, so
// that each value type adds only its comparison of defaults to the path every item takes.
using SameDefault = bool (*)(const KeyDeclaration& candidate, const void* defaultValue);
const std::shared_ptr<const KeyDeclaration>*
findSharedDeclaration(const std::type_info& valueType, const char* name, const KeyRequirement& requirement,
                      const KeySettings& settings, SameDefault sameDefault, const void* defaultValue);
// Keeps a new declaration for the later ones of its place, while it has room; null when it had none.
// What it keeps stays at its address as long as the thread runs.
const std::shared_ptr<const KeyDeclaration>*
rememberSharedDeclaration(const std::type_info& valueType, const char* name,
                          std::shared_ptr<const KeyDeclaration> declaration);

// Where an item's key list declares a key: the item type whose constructor runs and the field's
// offset in it, with the key's text (an array of `nameCapacity` characters).
struct KeySite {
    const std::type_info* owner;
    std::ptrdiff_t offset;
    const char* name;
    std::size_t nameCapacity;
};

// The shared declaration of that value type this thread last found for that site, if it still
// declares the site's text; null otherwise. The caller still compares its default, requirement and
// settings: one site may declare its key with values of the moment.
[[gnu::hot]] const std::shared_ptr<const KeyDeclaration>* declarationAtSite(const KeySite& site,
                                                                            const std::type_info& valueType);
// The same when it also has that requirement, those settings (none when null) and a default the
// comparison finds equal to `defaultValue`: the whole lookup of a site compiled once, each value
// type adding only its comparison of defaults.
[[gnu::hot]] const std::shared_ptr<const KeyDeclaration>*
sameDeclarationAtSite(const KeySite& site, const std::type_info& valueType, RequirementArgument requirement,
                      const KeySettings* settings, SameDefault sameDefault, const void* defaultValue);
// The text of a site's key at an address of its own, kept as long as the thread runs: the address
// under which the site's declarations are shared, whatever array or string held the text.
const char* sharedKeyName(const char* name);
// Remembers a shared declaration found for that site, in place of an earlier one.
void rememberDeclarationAtSite(const KeySite& site, const std::type_info& valueType,
                               const std::shared_ptr<const KeyDeclaration>* declaration);

// The part of every key wrapper that does not depend on its value type: the presence flags, the
// decoding path, and the declaration it shares with the other wrappers of its key.
class KeyWrapperBase : public CodableKey {
public:
    bool wasGivenValueWhileDecoding() const override { return m_wasGivenValueWhileDecoding; }
    void setWasGivenValueWhileDecoding(bool given) { m_wasGivenValueWhileDecoding = given; }

    bool valueWasSet() const override { return m_valueWasSet; }
    void setValueWasSet(bool set) { m_valueWasSet = set; }

    const ConfigCodingKey& name() const override { return m_declaration->name; }
    void setName(ConfigCodingKey name) { ownDeclaration().name = std::move(name); }

    const std::string& decodingPath() const override;
    void setDecodingPath(std::string path);
    // The keys of one item share the text of its path.
    void setDecodingPath(std::shared_ptr<const std::string> path) { m_decodingPath = std::move(path); }

    const KeyRequirement& requirement() const override { return m_declaration->requirement; }
    void setRequirement(KeyRequirement requirement) { ownDeclaration().requirement = std::move(requirement); }

    const std::optional<ClosedRange>& range() const { return m_declaration->range; }
    void setRange(std::optional<ClosedRange> range) { ownDeclaration().range = range; }

    const std::optional<ArrayCodingStrategy>& arrayCodingStrategy() const {
        return m_declaration->arrayCodingStrategy;
    }
    void setArrayCodingStrategy(std::optional<ArrayCodingStrategy> strategy) {
        ownDeclaration().arrayCodingStrategy = strategy;
    }

    void validate(const KeyMap& keys) const override;

    // The path of the key itself: the decoding path followed by the key (Slides[0].Index).
    std::string keyPath() const;

protected:
    explicit KeyWrapperBase(std::shared_ptr<const KeyDeclaration> shared)
        : m_declaration(std::move(shared)) {}
    KeyWrapperBase(const KeyWrapperBase&) = default;

    const KeyDeclaration& keyDeclaration() const { return *m_declaration; }
    // The declaration, copied first when another wrapper shares it.
    KeyDeclaration& ownDeclaration();

    // Fails with `wrongValueInRange` when the key has a range and the real lies outside it; a NaN
    // lies outside every range.
    void checkRealInRange(double value) const;

    // What every value type's wrapper does alike, compiled once here rather than once per type:
    // the record of the placeholder names of the decoded value, with the decoding path, in the
    // decoding's context (none outside a decoding); the failures of a missing required key and of
    // a copy from a key of another value type.
    void recordPopulatableVariables(std::set<std::string> variables) const;
    // The decoding of every value type but the address and the text array of a strategy: the
    // decoding path, the key looked up once, a missing required key's failure and the typed
    // message of a value that does not decode. `read` decodes the value into `out`, an empty
    // std::optional of the wrapper's type; whether it did (the key was present).
    [[gnu::hot]] bool decodeEntry(const KeyedDecodingContainer& container,
                                  void (*read)(const Decoder& decoder, void* out), void* out,
                                  std::string (*typeText)());
    [[noreturn]] void failMissingValue() const;
    [[noreturn]] void failCopyFrom(const CodableKey& other) const;

private:
    bool m_wasGivenValueWhileDecoding = false;
    bool m_valueWasSet = false;
    std::shared_ptr<const KeyDeclaration> m_declaration;
    std::shared_ptr<const std::string> m_decodingPath;
};

} // namespace vestril::config

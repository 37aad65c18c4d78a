#include "Configuration/Keys/KeyWrapperBase.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Decoding/DecodingContext.h"
#include "Foundation/PerThread.h"
#include "Foundation/SmallBlocks.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vestril::config {

[[gnu::hot]] void* CodableKey::operator new(std::size_t size) {
    return size <= smallBlockLimit ? takeSmallBlock(size, SmallBlockUse::kept) : ::operator new(size);
}

[[gnu::hot]] void CodableKey::operator delete(void* wrapper, std::size_t size) noexcept {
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

[[gnu::hot]] void KeyWrapperBase::validate(const KeyMap& keys) const {
    // A key without a range has nothing to check there: most keys skip a call of a function of
    // their own value type.
    if (range()) {
        checkRange();
    }
    checkRequirement(*this, keys);
}

[[gnu::hot]] const std::string& KeyWrapperBase::decodingPath() const {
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

[[gnu::hot]] void KeyWrapperBase::recordPopulatableVariables(std::set<std::string> variables) const {
    if (DecodingContext* context = DecodingContext::current()) {
        if (m_decodingPath) {
            context->populatableRecords.insert(std::move(variables), m_decodingPath);
        } else {
            context->populatableRecords.insert({std::move(variables), decodingPath()});
        }
    }
}

bool KeyWrapperBase::decodeEntry(const KeyedDecodingContainer& container,
                                 void (*read)(const Decoder& decoder, void* out), void* out,
                                 std::string (*typeText)()) {
    setDecodingPath(container.sharedCodingPathText());
    if (container.readIfPresentWithTypeMessage(name(), read, out, typeText)) {
        return true;
    }
    if (requirement().isRequired()) {
        failMissingValue();
    }
    return false;
}

void KeyWrapperBase::failMissingValue() const {
    throw ConfigurationError::missingValueWithPath(name().stringValue(), decodingPath());
}

void KeyWrapperBase::failCopyFrom(const CodableKey& other) const {
    throw ConfigurationError::copyTypeError(name().stringValue(), other.description());
}

[[gnu::hot]] bool KeyDeclaration::declares(const char* keyName, const KeyRequirement& keyRequirement,
                                           const KeySettings& settings) const {
    return name.stringValue() == keyName && requirement == keyRequirement && range == settings.range &&
           arrayCodingStrategy == settings.arrayCodingStrategy;
}

namespace {

// The value type by the address of its type information: a type that had two would share less,
// never a declaration of another type.
struct DeclarationPlace {
    const std::type_info* valueType;
    const char* name;

    friend bool operator==(const DeclarationPlace&, const DeclarationPlace&) = default;
};

struct DeclarationPlaceHash {
    std::size_t operator()(const DeclarationPlace& place) const noexcept {
        return std::hash<const void*>()(place.valueType) * 31 ^ std::hash<const char*>()(place.name);
    }
};

using Candidates = std::vector<std::shared_ptr<const KeyDeclaration>>;

// The candidates of a place, found last time, by a few bits of its addresses: every item made
// declares its keys again, and one slot read is cheaper than a look-up in the table of places.
// Plain pointers, so that a thread's cache is made by zeroing it and needs no destruction.
struct RecentPlace {
    const std::type_info* valueType;
    const char* name;
    Candidates* candidates;
};
constexpr std::size_t recentPlaceCount = 512;

struct RecentPlaces {
    std::array<RecentPlace, recentPlaceCount> slots;
};

} // namespace

[[gnu::hot]] Candidates& sharedDeclarationCandidates(const std::type_info& valueType, const char* name) {
    // The table's values keep their address while it grows, so a slot may point into it.
    thread_local std::unordered_map<DeclarationPlace, Candidates, DeclarationPlaceHash> declared;
    auto& recent = perThread<RecentPlaces>().slots;
    const auto bits =
        reinterpret_cast<std::uintptr_t>(name) ^ (reinterpret_cast<std::uintptr_t>(&valueType) >> 4);
    RecentPlace& slot = recent[(bits ^ (bits >> 10)) % recentPlaceCount];
    if (slot.name != name || slot.valueType != &valueType) {
        slot = {&valueType, name, &declared[DeclarationPlace{&valueType, name}]};
    }
    return *slot.candidates;
}

[[gnu::hot]] const std::shared_ptr<const KeyDeclaration>*
findSharedDeclaration(const std::type_info& valueType, const char* name, const KeyRequirement& requirement,
                      const KeySettings& settings, SameDefault sameDefault, const void* defaultValue) {
    for (const auto& candidate : sharedDeclarationCandidates(valueType, name)) {
        if (candidate->declares(name, requirement, settings) && sameDefault(*candidate, defaultValue)) {
            return &candidate;
        }
    }
    return nullptr;
}

const std::shared_ptr<const KeyDeclaration>*
rememberSharedDeclaration(const std::type_info& valueType, const char* name,
                          std::shared_ptr<const KeyDeclaration> declaration) {
    auto& candidates = sharedDeclarationCandidates(valueType, name);
    if (candidates.size() >= sharedDeclarationsAtMost) {
        return nullptr;
    }
    // Room for all of them at once: the sites keep the addresses of the ones kept.
    candidates.reserve(sharedDeclarationsAtMost);
    candidates.push_back(std::move(declaration));
    return &candidates.back();
}

namespace {

struct SiteSlot {
    const std::type_info* owner;
    std::ptrdiff_t offset;
    const std::type_info* valueType;
    const std::shared_ptr<const KeyDeclaration>* declaration;

    // The text is not part of it: a site may give its key's text from a string of its own, and the
    // text is compared apart.
    bool holds(const KeySite& site, const std::type_info& type) const {
        return offset == site.offset && owner == site.owner && valueType == &type;
    }
};

// Two slots a set, the one found last first: the sites of one load are a few hundred, and two of
// them that met in a set would otherwise take each other's place at every item.
constexpr std::size_t siteSetCount = 256;
using SiteSet = std::array<SiteSlot, 2>;

struct SiteSets {
    std::array<SiteSet, siteSetCount> sets;
};

SiteSet& siteSet(const KeySite& site) {
    auto& sets = perThread<SiteSets>().sets;
    const auto bits = (reinterpret_cast<std::uintptr_t>(site.owner) >> 3) ^
                      static_cast<std::uintptr_t>(site.offset) * 0x9e3779b1u;
    return sets[(bits ^ (bits >> 9)) % siteSetCount];
}

} // namespace

[[gnu::hot]] const std::shared_ptr<const KeyDeclaration>* declarationAtSite(const KeySite& site,
                                                                            const std::type_info& valueType) {
    SiteSet& set = siteSet(site);
    const SiteSlot* slot = set[0].holds(site, valueType)   ? &set[0]
                           : set[1].holds(site, valueType) ? &set[1]
                                                           : nullptr;
    if (!slot || !slot->declaration) {
        return nullptr;
    }
    // The site's text may be another than when it was remembered (an array that is no literal, a
    // string of the moment): it is compared, without measuring the site's first.
    const std::string& text = (*slot->declaration)->name.stringValue();
    const std::size_t size = text.size();
    if (size >= site.nameCapacity || site.name[size] != '\0' ||
        std::memcmp(text.data(), site.name, size) != 0) {
        return nullptr;
    }
    return slot->declaration;
}

[[gnu::hot]] const std::shared_ptr<const KeyDeclaration>*
sameDeclarationAtSite(const KeySite& site, const std::type_info& valueType, RequirementArgument requirement,
                      const KeySettings* settings, SameDefault sameDefault, const void* defaultValue) {
    const auto* known = declarationAtSite(site, valueType);
    if (known && requirement.matches((*known)->requirement) && (*known)->hasSettings(settings) &&
        sameDefault(**known, defaultValue)) {
        return known;
    }
    return nullptr;
}

void rememberDeclarationAtSite(const KeySite& site, const std::type_info& valueType,
                               const std::shared_ptr<const KeyDeclaration>* declaration) {
    SiteSet& set = siteSet(site);
    if (!set[0].holds(site, valueType)) {
        set[1] = set[0];
    }
    set[0] = {site.owner, site.offset, &valueType, declaration};
}

const char* sharedKeyName(const char* name) {
    thread_local std::unordered_set<std::string> names;
    return names.emplace(name).first->c_str();
}

} // namespace vestril::config

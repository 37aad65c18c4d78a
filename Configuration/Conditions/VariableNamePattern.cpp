#include "Configuration/Conditions/VariableNamePattern.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vestril::config {

namespace {

std::shared_ptr<const Regex> compiledOrThrow(std::string_view pattern) {
    auto regex = Regex::compile(pattern);
    if (!regex) {
        throw std::invalid_argument("Invalid variable name pattern: " + std::string(pattern));
    }
    return std::make_shared<const Regex>(*std::move(regex));
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What the standard pattern matches: an ASCII letter, then at least one ASCII letter, digit, "_",
// "." or "-", and nothing else.
bool matchesStandardEntirely(std::string_view name) {
    if (name.size() < 2 || !isAsciiLetter(name.front())) {
        return false;
    }
    return std::all_of(name.begin() + 1, name.end(), [](char c) {
        return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    });
}

} // namespace

const VariableNamePattern& VariableNamePattern::standard() {
    static const VariableNamePattern pattern(standardText);
    return pattern;
}

VariableNamePattern::VariableNamePattern(std::string_view pattern)
    : m_regex(compiledOrThrow(pattern)), m_isStandard(pattern == standardText) {}

bool VariableNamePattern::matchesEntirely(std::string_view name) const {
    if (m_isStandard) {
        return matchesStandardEntirely(name);
    }
    // A name the engine gave up on is no name.
    return m_regex->matchesEntirely(name).value_or(false);
}

} // namespace vestril::config

#include "Configuration/Conditions/VariableNamePattern.h"

#include <stdexcept>
#include <string>

namespace vestril::config {

namespace {

Regex compiledOrThrow(std::string_view pattern) {
    auto regex = Regex::compile(pattern);
    if (!regex) {
        throw std::invalid_argument("Invalid variable name pattern: " + std::string(pattern));
    }
    return *std::move(regex);
}

} // namespace

const VariableNamePattern& VariableNamePattern::standard() {
    static const VariableNamePattern pattern(standardText);
    return pattern;
}

VariableNamePattern::VariableNamePattern(std::string_view pattern) : m_regex(compiledOrThrow(pattern)) {}

bool VariableNamePattern::matchesEntirely(std::string_view name) const {
    // A name the engine gave up on is no name.
    return m_regex.matchesEntirely(name).value_or(false);
}

} // namespace vestril::config

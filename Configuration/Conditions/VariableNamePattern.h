#pragma once

#include "Foundation/Regex.h"

#include <memory>
#include <string>
#include <string_view>

namespace vestril::config {

// The pattern that a variable operand of a condition must match entirely.
class VariableNamePattern {
public:
    // A letter followed by at least one letter, digit, "_", "." or "-".
    static constexpr std::string_view standardText = "[a-zA-Z]{1}[a-zA-Z0-9_\\.-]+";

    static const VariableNamePattern& standard();

    // Throws std::invalid_argument when the pattern does not compile.
    explicit VariableNamePattern(std::string_view pattern);

    const std::string& text() const { return m_regex->pattern(); }
    bool matchesEntirely(std::string_view name) const;

    friend bool operator==(const VariableNamePattern& lhs, const VariableNamePattern& rhs) {
        return lhs.m_regex == rhs.m_regex || lhs.text() == rhs.text();
    }

private:
    // Shared by the copies: every parsed condition holds its pattern.
    std::shared_ptr<const Regex> m_regex;
    // The standard pattern is matched without the regular expression engine: every condition's
    // every operand is checked against it.
    bool m_isStandard = false;
};

} // namespace vestril::config

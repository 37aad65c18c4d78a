#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::config {

// A failed requirement between keys of one item, carrying its finished message.
class KeyValidationError : public std::exception {
public:
    explicit KeyValidationError(std::string description);

    const std::string& description() const { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

    // "The key " key " excludes a key specified in " list "."
    static std::string excludesDescription(std::string_view key, const std::vector<std::string>& keys);

    // The printed form of a list of texts: ["Text", "Image"], with a backslash before a double
    // quote or a backslash and control characters escaped.
    static std::string listDescription(const std::vector<std::string>& texts);

    friend bool operator==(const KeyValidationError& lhs, const KeyValidationError& rhs) {
        return lhs.m_description == rhs.m_description;
    }

private:
    std::string m_description;
};

} // namespace vestril::config

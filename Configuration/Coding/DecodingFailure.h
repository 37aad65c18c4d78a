#pragma once

#include "Configuration/Coding/ConfigCodingKey.h"
#include "Foundation/PlistValue.h"

#include <exception>
#include <string>

namespace vestril::config {

// The decoder's own failure: a value of the wrong kind, a missing key or value, or a value that
// its type cannot take. It has two texts: the short description (`what()`), which the typed
// decode operations put before "\nExpected type: ", and the full printed form, which names the
// case and its context and goes into the messages of address keys.
class DecodingFailure : public std::exception {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    static DecodingFailure typeMismatch(std::string expectedType, const PlistValue& found,
                                        CodingPath codingPath);
    static DecodingFailure valueNotFound(std::string expectedType, CodingPath codingPath,
                                         std::string debugDescription);
    static DecodingFailure keyNotFound(const ConfigCodingKey& key, CodingPath codingPath);
    static DecodingFailure dataCorrupted(CodingPath codingPath, std::string debugDescription);

    Kind kind() const { return m_kind; }
    const CodingPath& codingPath() const { return m_codingPath; }
    const std::string& debugDescription() const { return m_debugDescription; }

    // "The data couldn't be read because it isn't in the correct format." or
    // "The data couldn't be read because it is missing."
    const std::string& shortDescription() const { return m_shortDescription; }
    const char* what() const noexcept override { return m_shortDescription.c_str(); }

    // typeMismatch(string, Context(codingPath: [ConfigCodingKey(stringValue: "Url", intValue: nil)],
    // debugDescription: "Expected to decode string but found integer instead."))
    std::string fullDescription() const;

private:
    DecodingFailure(Kind kind, std::string subject, CodingPath codingPath, std::string debugDescription);

    Kind m_kind;
    // The expected type, or the missing key's printed form; empty for corrupted data.
    std::string m_subject;
    CodingPath m_codingPath;
    std::string m_debugDescription;
    std::string m_shortDescription;
};

} // namespace vestril::config

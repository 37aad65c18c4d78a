/*
 * Builds the decoder's failures and prints them. Each static factory turns its arguments into a
 * case, a subject and a debug text and hands them, with the coding path, to the one private
 * constructor, which picks the short text there and then. `fullDescription` puts the long form
 * together from those stored parts on each call.
 */
#include "Configuration/Coding/DecodingFailure.h"

#include <utility>

namespace vestril::config {

namespace {

// The switch has no default label, so a compiler that checks enumerations can report a newly added
// case. The return after it catches a value outside the four.
std::string_view kindName(DecodingFailure::Kind kind) {
    switch (kind) {
    case DecodingFailure::Kind::typeMismatch:
        return "typeMismatch";
    case DecodingFailure::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingFailure::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingFailure::Kind::dataCorrupted:
        return "dataCorrupted";
    }
    return "decodingFailure";
}

} // namespace

// The two "missing" cases share one text, and mismatch and corruption share the other. The text is
// stored as a member because `what()` returns a pointer into it, which must stay valid as long as
// the failure does.
DecodingFailure::DecodingFailure(Kind kind, std::string subject, CodingPath codingPath,
                                 std::string debugDescription)
    : m_kind(kind), m_subject(std::move(subject)), m_codingPath(std::move(codingPath)),
      m_debugDescription(std::move(debugDescription)),
      m_shortDescription(kind == Kind::keyNotFound || kind == Kind::valueNotFound
                             ? "The data couldn't be read because it is missing."
                             : "The data couldn't be read because it isn't in the correct format.") {}

DecodingFailure DecodingFailure::typeMismatch(std::string expectedType, const PlistValue& found,
                                              CodingPath codingPath) {
    // Has to be built before the return, which moves `expectedType` away into the subject.
    std::string debug = "Expected to decode " + expectedType + " but found " +
                        std::string(plistKindDescription(found.kind())) + " instead.";
    return DecodingFailure(Kind::typeMismatch, std::move(expectedType), std::move(codingPath),
                           std::move(debug));
}

DecodingFailure DecodingFailure::valueNotFound(std::string expectedType, CodingPath codingPath,
                                               std::string debugDescription) {
    return DecodingFailure(Kind::valueNotFound, std::move(expectedType), std::move(codingPath),
                           std::move(debugDescription));
}

DecodingFailure DecodingFailure::keyNotFound(const ConfigCodingKey& key, CodingPath codingPath) {
    return DecodingFailure(Kind::keyNotFound, key.description(), std::move(codingPath),
                           "No value associated with key " + key.stringValue() + ".");
}

DecodingFailure DecodingFailure::dataCorrupted(CodingPath codingPath, std::string debugDescription) {
    // The empty subject makes `fullDescription` leave out both the subject and the comma after it.
    return DecodingFailure(Kind::dataCorrupted, std::string(), std::move(codingPath),
                           std::move(debugDescription));
}

std::string DecodingFailure::fullDescription() const {
    std::string path;
    for (std::size_t i = 0; i < m_codingPath.size(); ++i) {
        // The separator goes before each key but the first, so an empty path prints as "[]".
        path += (i > 0 ? ", " : "") + m_codingPath[i].description();
    }
    std::string text(kindName(m_kind));
    text += "(";
    if (!m_subject.empty()) {
        text += m_subject + ", ";
    }
    text += "Context(codingPath: [" + path + "], debugDescription: \"" + m_debugDescription + "\"))";
    return text;
}

} // namespace vestril::config

#pragma once

#include "Foundation/Result.h"
#include "RequestManagers/PathReadError.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::api {

// An answer parsed as JSON or as XML, ready for reading values by path. Copies share the parsed
// document, which never changes.
class AnswerDocument {
public:
    // Any JSON value, with objects kept in their order; none when the bytes are no JSON.
    static std::optional<AnswerDocument> json(std::string_view data);
    // A document with a root element; none otherwise.
    static std::optional<AnswerDocument> xml(std::string_view data);

    bool isJSON() const;

    struct Content;

private:
    explicit AnswerDocument(std::shared_ptr<const Content> content) : m_content(std::move(content)) {}

    std::shared_ptr<const Content> m_content;

    friend Result<std::string, PathReadError> readValue(std::string_view path, const AnswerDocument& answer);
};

// The text of the value at the path ("->" between elements). The walk starts at the top value
// of a JSON answer, or at the root element of an XML answer (whose own name is not written).
//
// JSON: a text as it is, null as "null", an integral number as a decimal integer, another number
// as the shortest decimal that reads back the same; anything else is no single value.
// XML: the text of the element reached (an attribute's value counts as one), untrimmed, unless
// it is empty or blank.
Result<std::string, PathReadError> readValue(std::string_view path, const AnswerDocument& answer);

} // namespace vestril::api

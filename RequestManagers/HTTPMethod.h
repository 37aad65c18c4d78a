#pragma once

#include <optional>
#include <string_view>

namespace vestril::api {

// The methods a request may use, each with its wire text.
enum class HTTPMethod { get, post, put, delete_ };

std::string_view wireText(HTTPMethod method);
// Exact, case-sensitive: "GET", "POST", "PUT" or "DELETE"; anything else gives nothing.
std::optional<HTTPMethod> httpMethod(std::string_view text);

// The format of request bodies and of answers.
enum class Format { json, xml };

std::string_view formatText(Format format);
// Exact, case-sensitive: "json" or "xml".
std::optional<Format> format(std::string_view text);

} // namespace vestril::api

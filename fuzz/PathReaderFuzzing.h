#pragma once

// The path reader's checks, shared by its JSON and XML targets: neither crash nor hang, the same
// result twice, and a path read successfully reads the same with a "->" after it.
//
// Input: the path, a NUL, then the answer. Without a NUL the whole input is the path, read in the
// target's small fixed answer.
#include "RequestManagers/PathReader.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::fuzz {

inline std::optional<std::string> pathValueAt(std::string_view path, const api::AnswerDocument& answer) {
    const auto value = api::readValue(path, answer);
    if (!value) {
        check(!value.error().description().empty());
        return std::nullopt;
    }
    return *value;
}

// `parse` makes the answer document of the bytes, or nothing when they are not one.
template <typename Parse>
int fuzzPathReader(const std::uint8_t* data, std::size_t size, std::string_view fixedAnswer, Parse parse) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t separator = input.find('\0');
    const std::string_view path = input.substr(0, separator);
    const std::string_view document =
        separator == std::string_view::npos ? fixedAnswer : input.substr(separator + 1);

    const std::optional<api::AnswerDocument> answer = parse(document);
    if (!answer)
        return 0;
    const std::optional<std::string> value = pathValueAt(path, *answer);
    check(pathValueAt(path, *answer) == value);
    if (value && !path.empty() && !path.ends_with("->"))
        check(pathValueAt(std::string(path) + "->", *answer) == value);
    return 0;
}

} // namespace vestril::fuzz

#pragma once

#include "Foundation/Result.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestril::notifier::core {

// Why a message could not be turned into bytes, or bytes into a message.
struct SerializationError {
    std::string message;

    const std::string& description() const { return message; }
    bool operator==(const SerializationError&) const = default;
};

// The one coder behind every notifier message: a dictionary of UTF-8 texts as a binary property list.
class PropertyListCoder {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    using Dictionary = std::map<std::string, std::string>;

    // Writes the entries in their order into a "bplist00" dictionary.
    static Result<std::string, SerializationError> encode(const Entries& entries);

    // Reads a property list (binary or XML) whose root is a dictionary; only its text entries are kept.
    static Result<Dictionary, SerializationError> decode(std::string_view bytes);
};

} // namespace vestril::notifier::core

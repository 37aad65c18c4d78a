#pragma once

#include "Foundation/Result.h"
#include "Notifier/SerializationError.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace vestril::notifier {

// The one coder behind every notifier message: a dictionary of texts as a binary property list.
class PropertyListCoder {
public:
    using Entries = std::vector<std::pair<QString, QString>>;
    using Dictionary = std::map<QString, QString>;

    // Writes the entries in their order into a "bplist00" dictionary.
    static Result<QByteArray, SerializationError> encode(const Entries& entries);

    // Reads a property list (binary or XML) whose root is a dictionary; only its text entries are kept.
    static Result<Dictionary, SerializationError> decode(const QByteArray& bytes);
};

} // namespace vestril::notifier

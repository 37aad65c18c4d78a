#include "Notifier/PropertyListCoder.h"

#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistValue.h"
#include "Foundation/PlistWriter.h"

#include <string>
#include <string_view>

namespace vestril::notifier {

Result<QByteArray, SerializationError> PropertyListCoder::encode(const Entries& entries) {
    PlistDictionary dictionary;
    for (const auto& [key, value] : entries) {
        // A property-list text cannot hold a null character: refused rather than cut short.
        if (key.contains(QChar(u'\0')) || value.contains(QChar(u'\0'))) {
            return failure(
                SerializationError{QStringLiteral("The value of \"%1\" contains a null character").arg(key)});
        }
        dictionary.insertOrAssign(key.toStdString(), PlistValue(value.toStdString()));
    }
    try {
        const std::string bytes = PlistWriter::toBinary(PlistValue(std::move(dictionary)));
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const PlistWriteError&) {
        return failure(SerializationError{QStringLiteral("Unable to write the binary property list")});
    }
}

Result<PropertyListCoder::Dictionary, SerializationError> PropertyListCoder::decode(const QByteArray& bytes) {
    PlistValue root;
    try {
        root = PlistReader::read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const PlistReadError&) {
        return failure(SerializationError{QStringLiteral("The data is not a property list")});
    }
    const PlistDictionary* entries = root.asDictionary();
    if (entries == nullptr) {
        return failure(SerializationError{QStringLiteral("The property list is not a dictionary")});
    }
    Dictionary dictionary;
    for (const auto& [key, value] : *entries) {
        if (const std::string* text = value.asString()) {
            dictionary[QString::fromStdString(key)] = QString::fromStdString(*text);
        }
    }
    return dictionary;
}

} // namespace vestril::notifier

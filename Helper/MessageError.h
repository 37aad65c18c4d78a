#pragma once

#include <string>

namespace vestril::helper {

// Why a helper message (or the secret store's file) could not be written or read. The description
// is the text the logs and the application's errors have always carried.
struct MessageError {
    enum class Kind {
        // The bytes are no binary property list at all.
        notBinaryPropertyList,
        // A binary property list that the reader refuses: malformed, or hostile.
        malformed,
        // A value the wire does not carry: a null character, a text that is not UTF-8, a real or a date.
        unsupportedValue,
        // A property list of the wrong shape: keys missing or not expected, values of the wrong type.
        wrongShape,
        // More bytes than one message may hold.
        tooLarge,
        // The property-list writer failed.
        notWritten,
    };

    Kind kind = Kind::malformed;
    std::string description;

    friend bool operator==(const MessageError&, const MessageError&) = default;
};

} // namespace vestril::helper

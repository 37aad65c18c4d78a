#include "Helper/WirePlist.h"

#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistWriter.h"
#include "ShellCommands/Unicode.h"

#include <array>
#include <cstdint>
#include <utility>

namespace vestril::helper {
namespace {

constexpr std::string_view binaryMagic = "bplist00";

std::optional<MessageError> textFault(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        // Nothing that runs a program or names an item can carry it, and it would be cut short there.
        return MessageError{MessageError::Kind::unsupportedValue, "a text contains a null character"};
    }
    // The format holds Unicode text: other bytes would come back as something else.
    if (!commander::unicode::isValidUtf8(text)) {
        return MessageError{MessageError::Kind::unsupportedValue, "a text is not UTF-8"};
    }
    return std::nullopt;
}

// What a value holds that the wire does not carry, the first in document order.
std::optional<MessageError> wireFault(const PlistValue& value) {
    switch (value.kind()) {
    case PlistValue::Kind::boolean:
    case PlistValue::Kind::integer:
    case PlistValue::Kind::data:
        return std::nullopt;
    case PlistValue::Kind::string:
        return textFault(*value.asString());
    case PlistValue::Kind::array:
        for (const PlistValue& element : *value.asArray()) {
            if (auto fault = wireFault(element)) {
                return fault;
            }
        }
        return std::nullopt;
    case PlistValue::Kind::dictionary:
        for (const auto& [key, element] : *value.asDictionary()) {
            if (key.find('\0') != std::string::npos) {
                return MessageError{MessageError::Kind::unsupportedValue, "a key contains a null character"};
            }
            if (auto fault = textFault(key)) {
                return fault;
            }
            if (auto fault = wireFault(element)) {
                return fault;
            }
        }
        return std::nullopt;
    case PlistValue::Kind::real:
    case PlistValue::Kind::date:
        break;
    }
    return MessageError{MessageError::Kind::unsupportedValue,
                        "it holds a kind of value that is not used here"};
}

// The reader's reasons for what the wire's own words already name.
MessageError readFault(const PlistReadError& error) {
    static const std::array<std::pair<PlistReadError, MessageError>, 3> renamed{{
        {PlistReadError("a text is not valid UTF-8"),
         {MessageError::Kind::unsupportedValue, "a text is not UTF-8"}},
        {PlistReadError("it is neither an XML nor a binary property list"),
         {MessageError::Kind::notBinaryPropertyList, "it is not a binary property list"}},
        {PlistReadError("it holds a value of a kind that configurations do not use"),
         {MessageError::Kind::unsupportedValue, "it holds a kind of value that is not used here"}},
    }};
    for (const auto& [known, renaming] : renamed) {
        if (std::string_view(known.what()) == error.what()) {
            return renaming;
        }
    }
    // A key written twice is said as the wire has always said it, without the reader's frame.
    constexpr std::string_view framing = "Invalid property list: ";
    constexpr std::string_view repeated = " stands twice in one dictionary.";
    if (const std::string_view text = error.what(); text.starts_with(framing) && text.ends_with(repeated)) {
        return {MessageError::Kind::malformed,
                std::string(text.substr(framing.size(), text.size() - framing.size() - 1))};
    }
    return {MessageError::Kind::malformed, error.what()};
}

} // namespace

Result<std::string, MessageError> toBinaryPropertyList(const PlistValue& value) {
    if (auto fault = wireFault(value)) {
        return failure(std::move(*fault));
    }
    try {
        return PlistWriter::toBinary(value);
    } catch (const PlistWriteError&) {
        return failure(
            MessageError{MessageError::Kind::notWritten, "the property list could not be written"});
    }
}

Result<PlistValue, MessageError> fromBinaryPropertyList(std::string_view bytes) {
    // Only the binary form travels: an XML document is refused before any reader sees it.
    if (bytes.substr(0, binaryMagic.size()) != binaryMagic) {
        return failure(
            MessageError{MessageError::Kind::notBinaryPropertyList, "it is not a binary property list"});
    }
    PlistValue value;
    try {
        value = PlistReader::readGeneral(bytes, PlistReader::RepeatedKeys::refuse);
    } catch (const PlistReadError& error) {
        return failure(readFault(error));
    }
    if (auto fault = wireFault(value)) {
        return failure(std::move(*fault));
    }
    return value;
}

PlistValue wireInteger(std::uint64_t number) {
    // Written as its bits, as libplist writes an unsigned integer: ids above the signed range too.
    return PlistValue(PlistInteger::fromSigned(static_cast<std::int64_t>(number)));
}

std::optional<std::uint64_t> wireInteger(const PlistValue& value) {
    const PlistInteger* integer = value.asInteger();
    if (integer == nullptr) {
        return std::nullopt;
    }
    if (const auto number = integer->unsignedValue()) {
        return number;
    }
    return static_cast<std::uint64_t>(*integer->signedValue());
}

} // namespace vestril::helper

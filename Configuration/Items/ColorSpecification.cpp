/*
 * Turns a "#" followed by six or eight hexadecimal digits into colour bytes and back. Decoding
 * reads a text and hands it to fromHexString, which checks it in full; encoding writes what
 * hexString() builds. Digits are read in either case but written in lower case.
 */
#include "Configuration/Items/ColorSpecification.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/StandardCoding.h"

#include <new>

namespace vestril::config {

namespace {

std::optional<unsigned> hexDigitValue(char character) {
    if (character >= '0' && character <= '9') {
        return static_cast<unsigned>(character - '0');
    }
    if (character >= 'a' && character <= 'f') {
        return static_cast<unsigned>(character - 'a' + 10);
    }
    if (character >= 'A' && character <= 'F') {
        return static_cast<unsigned>(character - 'A' + 10);
    }
    return std::nullopt;
}

void appendByte(std::string& text, std::uint8_t byte) {
    static constexpr char digits[] = "0123456789abcdef";
    text += digits[byte >> 4];
    text += digits[byte & 0x0f];
}

} // namespace

ColorSpecification ColorSpecification::fromHexString(const std::string& text, const std::string& path) {
    // Digit by digit rather than through a number parser, which would let signs, blanks and a
    // "0x" prefix through.
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) {
        throw ConfigurationError::colorSpecification(text, path);
    }
    // The length check leaves at most eight digits of four bits each, which just fit these 32
    // bits, so no digit is shifted out.
    std::uint32_t number = 0;
    for (std::size_t position = 1; position < text.size(); ++position) {
        const auto digit = hexDigitValue(text[position]);
        if (!digit) {
            throw ConfigurationError::colorSpecification(text, path);
        }
        number = (number << 4) | *digit;
    }
    const auto byteAt = [number](unsigned shift) {
        return static_cast<std::uint8_t>((number >> shift) & 0xff);
    };
    if (text.size() == 7) {
        // For "#ff8000" the number is 0xff8000, which splits into ff, 80 and 00.
        return ColorSpecification(byteAt(16), byteAt(8), byteAt(0));
    }
    // With eight digits the first pair sits at bit 24: "#ff800040" gives ff, 80, 00 and 40.
    return ColorSpecification(byteAt(24), byteAt(16), byteAt(8), byteAt(0));
}

std::string ColorSpecification::hexString() const {
    std::string text = "#";
    appendByte(text, red);
    appendByte(text, green);
    appendByte(text, blue);
    // Tests whether an alpha is present, not its value: an alpha of zero is still written, as
    // "00".
    if (alpha) {
        appendByte(text, *alpha);
    }
    return text;
}

ColorSpecification ColorSpecification::decode(const Decoder& decoder) {
    const std::string path = decoder.codingPathText();
    std::string text;
    try {
        text = decoder.singleValueContainer().decode<std::string>();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // No text was read, so the error carries none, just the path.
        throw ConfigurationError::colorSpecification(std::nullopt, path);
    }
    // Stands outside the try block, so that an error about a malformed text keeps that text
    // instead of being replaced by the one above.
    return fromHexString(text, path);
}

PlistValue ColorSpecification::encode(const ColorSpecification& specification, const Encoder&) {
    return PlistValue(specification.hexString());
}

} // namespace vestril::config

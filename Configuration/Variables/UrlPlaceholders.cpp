#include "Configuration/Variables/Placeholders.h"

#include "Foundation/IcuLibrary.h"

#include <climits>
#include <optional>

namespace vestril::config {

namespace {

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Only the escapes of "$", "{" and "}" are decoded (either case of hexadecimal digit): every
// other escape stays, so an encoded reserved character such as "%26" in a query keeps its
// meaning after filling.
std::string decodePlaceholderEscapes(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%' && index + 2 < text.size()) {
            const int high = hexValue(text[index + 1]);
            const int low = hexValue(text[index + 2]);
            const int byte = high < 0 || low < 0 ? -1 : high * 16 + low;
            if (byte == '$' || byte == '{' || byte == '}') {
                decoded.push_back(static_cast<char>(byte));
                index += 2;
                continue;
            }
        }
        decoded.push_back(text[index]);
    }
    return decoded;
}

// ASCII's only space separator is the space itself; ICU is asked only beyond ASCII.
bool isSpaceSeparator(UChar32 character) {
    if (character < 0x80)
        return character == ' ';
    return icu_library::common().charType(character) == U_SPACE_SEPARATOR;
}

// Space, tab and every other space separator as escapes of their UTF-8 bytes; line breaks and
// the rest unchanged. Nothing when the text is not UTF-8.
std::optional<std::string> percentEncodeWhiteSpace(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return std::nullopt;
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 character = 0;
        U8_NEXT(text.data(), offset, length, character);
        if (character < 0)
            return std::nullopt;
        const std::string_view bytes =
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
        if (character == '\t' || isSpaceSeparator(character)) {
            for (const char byte : bytes) {
                const auto value = static_cast<unsigned char>(byte);
                encoded.push_back('%');
                encoded.push_back(hexDigits[value >> 4U]);
                encoded.push_back(hexDigits[value & 0xFU]);
            }
        } else {
            encoded.append(bytes);
        }
    }
    return encoded;
}

} // namespace

std::set<std::string> PopulatableTraits<Url>::variables(const Url& address) {
    return placeholderNames(decodePlaceholderEscapes(address.absoluteString()));
}

Url PopulatableTraits<Url>::populated(const Url& address, const VariableValues& values) {
    const std::string text = decodePlaceholderEscapes(address.absoluteString());
    if (findPlaceholders(text).empty())
        return address;
    std::string filled = fillPlaceholders(text, values);
    // A file address whose path was a placeholder ("file:///${DIRECTORY}/logo.png") gains a
    // fourth slash when the value starts with "/"; the path then starts at the value.
    static constexpr std::string_view doubledRoot = "file:////";
    if (filled.starts_with(doubledRoot))
        filled.erase(std::string_view("file:///").size(), 1);
    const std::optional<std::string> encoded = percentEncodeWhiteSpace(filled);
    if (!encoded)
        return address;
    if (std::optional<Url> result = Url::parse(*encoded))
        return std::move(*result);
    return address;
}

} // namespace vestril::config

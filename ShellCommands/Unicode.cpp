/*
 * Reads UTF-8 one character at a time and builds validation, repair and trimming on that one
 * decoder. It keeps no state: callers loop while the byte offset is below the size and add the
 * returned length, which is at least 1, so malformed text cannot stall them. A real U+FFFD in the
 * text and a broken byte have the same code point; only `valid` tells them apart.
 */
#include "ShellCommands/Unicode.h"

#include <algorithm>

namespace vestril::commander::unicode {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

} // namespace

Character characterAt(std::string_view text, std::size_t offset) {
    const auto byteAt = [&](std::size_t index) {
        // Reading past the end gives 0, so a sequence cut off by the end of the text is never read
        // out of bounds. An offset at the end would itself come back as a valid U+0000, hence the
        // callers' own bound.
        return offset + index < text.size() ? static_cast<unsigned char>(text[offset + index]) : 0;
    };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    // The range allowed for the second byte excludes overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t codePoint = 0;
    // C0 and C1 could only begin overlong forms, so they fall to the last branch, along with stray
    // continuation bytes and F5 upwards.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {replacement, 1, false};
    }
    // Each further byte adds six bits: E2 80 A8 starts as 2, becomes 0x80 and then 0x2028. On
    // failure only the lead byte is consumed, so E2 followed by "A" gives U+FFFD and then a proper
    // "A".
    for (std::size_t index = 1; index < length; ++index) {
        const unsigned char byte = byteAt(index);
        if (offset + index >= text.size() ||
            !isContinuation(byte, index == 1 ? low : 0x80, index == 1 ? high : 0xBF)) {
            return {replacement, 1, false};
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {codePoint, length, true};
}

bool isBlank(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isWhiteSpace(char32_t c) {
    return isBlank(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const Character character = characterAt(text, offset);
        if (!character.valid) {
            return false;
        }
        offset += character.length;
    }
    return true;
}

std::string repairedUtf8(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const Character character = characterAt(text, offset);
        if (character.valid) {
            repaired.append(text.substr(offset, character.length));
        } else {
            // These bytes are U+FFFD in UTF-8. Each broken byte gets its own, so a cut-off E2 80
            // becomes two of them and the result can outgrow the reserved size.
            repaired.append("\xEF\xBF\xBD");
        }
        offset += character.length;
    }
    return repaired;
}

std::string_view trimmedOfWhiteSpace(std::string_view text) {
    // These starting values leave `begin` at or past `end` when no other character is found, which
    // yields the empty view. Otherwise `begin` stays at the first such character and `end` follows
    // the last, so inner white space is kept. The result points into `text` and must not outlive
    // its storage.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const Character character = characterAt(text, offset);
        if (!isWhiteSpace(character.codePoint)) {
            begin = std::min(begin, offset);
            end = offset + character.length;
        }
        offset += character.length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

} // namespace vestril::commander::unicode

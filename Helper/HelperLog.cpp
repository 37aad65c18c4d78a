/*
 * Makes any text fit for a single log line and writes it to standard error. escapedForLog goes
 * through the text one character at a time and replaces control characters and invalid bytes;
 * writeLine then adds the line end.
 */
#include "Helper/HelperLog.h"

#include "ShellCommands/Unicode.h"

#include <cstdio>
#include <unistd.h>

namespace vestril::helper {
namespace {

std::string hexEscape(const char* format, unsigned value) {
    char text[12];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string HelperLog::escapedForLog(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto character = commander::unicode::characterAt(text, offset);
        const char32_t code = character.codePoint;
        if (!character.valid) {
            escaped += hexEscape("\\x%02X", static_cast<unsigned char>(text[offset]));
        } else if (code == U'\n') {
            escaped += "\\n";
        } else if (code == U'\r') {
            escaped += "\\r";
        } else if (code == U'\t') {
            escaped += "\\t";
        } else if (code < 0x20 || code == 0x7F) {
            escaped += hexEscape("\\x%02X", static_cast<unsigned>(code));
        } else if (code >= 0x80 && code <= 0x9F) {
            escaped += hexEscape("\\u{%02X}", static_cast<unsigned>(code));
        } else {
            escaped.append(text.substr(offset, character.length));
        }
        offset += character.length;
    }
    return escaped;
}

void StandardErrorLog::writeLine(const std::string& line) {
    // Added after the escaping, so this is the line's only real line break.
    const std::string withEnd = line + '\n';
    // One write a line, so that the lines of concurrent connections do not interleave.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, withEnd.data(), withEnd.size());
}

} // namespace vestril::helper

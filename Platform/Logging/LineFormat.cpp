/*
 * Parses a format once into a list of pieces, then renders each record by walking that list. The
 * constructor splits the text into literals and tokens; a date pattern is kept as text and read
 * run by run at each rendering. Rendering leaves the pieces unchanged, so one format serves many
 * records.
 */
#include "Platform/Logging/LineFormat.h"

#include <cstdio>
#include <ctime>

namespace vestril::platform {

namespace {

constexpr std::string_view whiteSpace = " \t\n\r\v\f";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(whiteSpace);
    // Text of white space alone gives an empty view. In "  ab " the first index is 2 and the last
    // 3, so two characters are kept.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

// The width is a minimum, filled with zeros: 7 at width 2 gives "07", while 2024 at width 1 stays
// "2024".
void appendNumber(std::string& line, long value, std::size_t width) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*ld", static_cast<int>(width), value);
    line += digits;
}

void appendDate(std::string& line, std::string_view pattern, std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // localtime_r fills a struct of this call's own, so threads that render at once do not share a
    // result.
    localtime_r(&seconds, &local);
    const auto sinceEpoch = time.time_since_epoch();
    const long milliseconds = static_cast<long>(
        (std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) % std::chrono::seconds(1))
            .count());

    std::size_t position = 0;
    while (position < pattern.size()) {
        const char letter = pattern[position];
        // Equal characters form one run, and its length becomes the number's width: "HH" is a run
        // of two, while ":" is a run of one that the default case copies.
        std::size_t run = 1;
        while (position + run < pattern.size() && pattern[position + run] == letter) {
            ++run;
        }
        switch (letter) {
        case 'H':
            appendNumber(line, local.tm_hour, run);
            break;
        case 'm':
            appendNumber(line, local.tm_min, run);
            break;
        case 's':
            appendNumber(line, local.tm_sec, run);
            break;
        // The fraction starts with three digits and is then cut or filled on the right: 45
        // milliseconds give "045" for "SSS", "04" for "SS" and "04500" for "SSSSS".
        case 'S': {
            std::string fraction;
            appendNumber(fraction, milliseconds, 3);
            fraction.resize(run, '0');
            line += fraction;
            break;
        }
        case 'y':
            if (run == 2) {
                appendNumber(line, (local.tm_year + 1900) % 100, 2);
            } else {
                appendNumber(line, local.tm_year + 1900, run);
            }
            break;
        case 'M':
            appendNumber(line, local.tm_mon + 1, run);
            break;
        case 'd':
            appendNumber(line, local.tm_mday, run);
            break;
        default:
            line.append(run, letter);
            break;
        }
        position += run;
    }
}

} // namespace

LineFormat::LineFormat(std::string_view format) : m_text(format) {
    std::string literal;
    // The literal text gathered so far goes in ahead of the token, which keeps the pieces in the
    // format's order. The clear() is needed because a moved-from string has unspecified contents.
    auto addPiece = [this, &literal](PieceKind kind, std::string text) {
        if (!literal.empty()) {
            m_pieces.push_back({PieceKind::literal, std::move(literal)});
            literal.clear();
        }
        m_pieces.push_back({kind, std::move(text)});
    };
    std::size_t position = 0;
    while (position < format.size()) {
        const char character = format[position];
        // After the last character next is '\0', so a final "$" is literal. In "$$M" the first "$"
        // is literal and "$M" is still read as a token.
        const char next = position + 1 < format.size() ? format[position + 1] : '\0';
        if (character != '$' || (next != 'D' && next != 'L' && next != 'M' && next != 'X')) {
            literal += character;
            ++position;
            continue;
        }
        position += 2;
        switch (next) {
        case 'D': {
            // The pattern runs to "$d", or to the end when the closing token is missing.
            const auto end = format.find("$d", position);
            // With end at npos the length reaches past the text and substr stops at its end:
            // "$DHH:mm" gives the pattern "HH:mm".
            addPiece(PieceKind::date, std::string(format.substr(position, end - position)));
            position = end == std::string_view::npos ? format.size() : end + 2;
            break;
        }
        case 'L':
            addPiece(PieceKind::level, {});
            break;
        case 'M':
            addPiece(PieceKind::message, {});
            break;
        default:
            addPiece(PieceKind::context, {});
            break;
        }
    }
    if (!literal.empty()) {
        m_pieces.push_back({PieceKind::literal, std::move(literal)});
    }
}

std::string LineFormat::render(const LogRecord& record, const LevelWords& levelWords) const {
    std::string line;
    for (const Piece& piece : m_pieces) {
        switch (piece.kind) {
        case PieceKind::literal:
            line += piece.text;
            break;
        case PieceKind::date:
            appendDate(line, piece.text, record.time);
            break;
        case PieceKind::level:
            line += levelWords[indexOf(record.level)];
            break;
        case PieceKind::message:
            line += record.message;
            break;
        case PieceKind::context:
            if (record.context) {
                line += trimmed(*record.context);
            }
            break;
        }
    }
    // With the default format and no context, this removes the space left after the message. On a
    // line of white space alone npos + 1 is 0, so everything is erased.
    line.erase(line.find_last_not_of(whiteSpace) + 1);
    return line;
}

} // namespace vestril::platform

#pragma once

#include "Platform/Logging/LogRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace vestril::platform {

// How a destination turns a record into a line. The format is text with tokens:
//   "$D" date pattern "$d"  the record's local time, by the pattern between the two tokens;
//                           "HH" hours 00-23, "mm" minutes, "ss" seconds, "SSS" milliseconds,
//                           "yyyy" year, "MM" month, "dd" day; anything else stands as written
//   "$L"                    the level's word
//   "$M"                    the message, unchanged
//   "$X"                    the context with surrounding white space removed; nothing without one
// A "$" before any other character stands as written. White space at the end of the line goes.
class LineFormat {
public:
    explicit LineFormat(std::string_view format = "$DHH:mm:ss$d $L $M $X");

    std::string render(const LogRecord& record, const LevelWords& levelWords) const;

    const std::string& text() const { return m_text; }

private:
    enum class PieceKind { literal, date, level, message, context };
    struct Piece {
        PieceKind kind;
        std::string text; // the literal, or the date pattern
    };

    std::string m_text;
    std::vector<Piece> m_pieces;
};

} // namespace vestril::platform

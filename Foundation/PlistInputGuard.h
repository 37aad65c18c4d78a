#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vestril {

// Checks property-list bytes before libplist parses them. libplist 2.2 recurses without a limit,
// expands shared binary objects without a limit, reads integer texts with a leading zero as octal
// and takes any text in a number or date element as some number or date; each of these is refused
// or made exact here.
class PlistInputGuard {
public:
    static constexpr std::size_t maximumDepth = 512;
    static constexpr std::size_t maximumValueCount = 1'000'000;

    // The XML text to hand to the parser: integer and real texts rewritten in plain canonical
    // form. The result is `xml` itself when every number already stands so, else the text written
    // into `rewritten`. Throws PlistReadError for a number or date text that is none or out of
    // range, nesting beyond the limit, too many values or an unterminated markup construct.
    static std::string_view checkedXml(std::string_view xml, std::string& rewritten);

    // Walks the object table of a "bplist00" document. Throws PlistReadError for a malformed
    // table, a reference cycle, nesting beyond the limit or more values than the limit once
    // shared objects are expanded.
    static void checkBinary(std::string_view bytes);
};

} // namespace vestril

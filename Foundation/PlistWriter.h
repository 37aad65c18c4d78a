#pragma once

#include "Foundation/PlistValue.h"

#include <string>

namespace vestril {

// Writes a PlistValue tree as an XML or a binary ("bplist00") property list that PlistReader reads
// back to an equal tree, dates aside: the XML form keeps them to the whole second, as usual, and
// the binary form to the microsecond (libplist's date interface). Throws PlistWriteError for what a property
// list cannot hold (a NUL character in a text, a date out of range).
class PlistWriter {
public:
    static std::string toXml(const PlistValue& value);
    static std::string toBinary(const PlistValue& value);
};

} // namespace vestril

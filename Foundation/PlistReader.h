#pragma once

#include "Foundation/PlistValue.h"

#include <filesystem>
#include <string_view>

namespace vestril {

// Reads XML and binary ("bplist00") property lists into a PlistValue tree. Every failure is a
// PlistReadError; no input crashes it or makes it run without bound.
class PlistReader {
public:
    static PlistValue read(std::string_view bytes);
    static PlistValue readFile(const std::filesystem::path& path);
};

} // namespace vestril

#pragma once

#include "Foundation/PlistValue.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace vestril {

// Reads XML and binary ("bplist00") property lists into a PlistValue tree. Every failure is a
// PlistReadError; no input crashes it or makes it run without bound.
class PlistReader {
public:
    // A key written twice in one dictionary: configurations keep its last value; a peer's
    // messages, where two readers could take different values, are refused.
    enum class RepeatedKeys { keepLast, refuse };

    static PlistValue read(std::string_view bytes);
    // The same without the shortcut for plainly written XML: libplist behind its input guard, for
    // every document. `read` gives what this gives, for every input.
    static PlistValue readGeneral(std::string_view bytes, RepeatedKeys repeatedKeys = RepeatedKeys::keepLast);
    // A regular file of at most maximumFileSize bytes (BoundedFile); anything else is a
    // PlistReadError naming the path.
    static PlistValue readFile(const std::filesystem::path& path);

    static constexpr std::size_t maximumFileSize = 64 * 1024 * 1024;
};

} // namespace vestril

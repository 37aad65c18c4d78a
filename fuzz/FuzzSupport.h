#pragma once

// What the fuzz targets share: a check that stops the run where a libFuzzer run would report it,
// and a file for the readers that take a path.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vestril::fuzz {

inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A folder of this process's own under the temporary folder, removed when the process ends.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vestril-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The bytes written to the file of that name in the scratch folder; its path.
inline std::filesystem::path writeScratchFile(std::string_view name, std::string_view bytes) {
    const std::filesystem::path path = scratchFolder() / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    check(!file.fail());
    return path;
}

} // namespace vestril::fuzz

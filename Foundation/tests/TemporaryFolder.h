#pragma once

// A folder of its own for one test, removed with everything in it at the end. Without Qt, so that
// every library's tests can use it.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace vestril::testsupport {

class TemporaryFolder {
public:
    // A new folder named after `prefix` in `base` (the system's temporary folder unless given).
    explicit TemporaryFolder(const std::string& prefix = "vestril-test",
                             const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error("mkdtemp",
                                                    std::error_code(errno, std::generic_category()));
        }
        m_path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes a file with the given permissions, making its folders, and returns its path.
    std::filesystem::path
    write(const std::string& name, const std::string& content,
          std::filesystem::perms permissions = std::filesystem::perms::owner_all) const {
        const std::filesystem::path file = m_path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        std::filesystem::permissions(file, permissions);
        return file;
    }

private:
    std::filesystem::path m_path;
};

} // namespace vestril::testsupport

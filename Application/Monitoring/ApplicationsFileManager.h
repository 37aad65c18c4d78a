#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {

// What the Applications-folder poller asks of a file manager: where the Applications folder is
// and which application entries (".app", ".appdownload") it holds. The demonstration mode answers
// with simulated entries.
class ApplicationsFileManager {
public:
    virtual ~ApplicationsFileManager() = default;
    virtual std::filesystem::path applicationsDirectory() const = 0;
    // The last path components of the application entries, in listing order; none when the folder
    // cannot be listed at all.
    virtual std::optional<std::vector<std::string>>
    applicationEntries(const std::filesystem::path& folder) = 0;
};

// The disk: the folder listed recursively, hidden entries skipped, packages (an application
// bundle among them) listed but not entered.
class DiskApplicationsFileManager final : public ApplicationsFileManager {
public:
    explicit DiskApplicationsFileManager(std::filesystem::path applicationsDirectory = "/Applications")
        : m_applicationsDirectory(std::move(applicationsDirectory)) {}

    std::filesystem::path applicationsDirectory() const override { return m_applicationsDirectory; }
    std::optional<std::vector<std::string>> applicationEntries(const std::filesystem::path& folder) override;

private:
    std::filesystem::path m_applicationsDirectory;
};

} // namespace vestril::app

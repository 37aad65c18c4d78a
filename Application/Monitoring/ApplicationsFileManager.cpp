#include "Application/Monitoring/ApplicationsFileManager.h"

#include "Application/Logging/Log.h"

#include <array>
#include <system_error>

namespace vestril::app {

namespace {
bool isPackage(const std::filesystem::path& path) {
    static constexpr std::array<std::string_view, 9> extensions{
        ".app", ".appdownload", ".bundle", ".framework", ".plugin", ".pkg", ".kext", ".xpc", ".mpkg"};
    const auto extension = path.extension().string();
    for (const auto packageExtension : extensions)
        if (extension == packageExtension)
            return true;
    return false;
}
} // namespace

std::optional<std::vector<std::string>>
DiskApplicationsFileManager::applicationEntries(const std::filesystem::path& folder) {
    std::error_code error;
    // A folder that cannot be listed, for lack of permission too, is no listing at all.
    std::filesystem::recursive_directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    const auto warn = [](const std::filesystem::path& path, const std::error_code& cause) {
        log().warning("Can't read applications presents in 'file://" + path.string() +
                      "': " + cause.message() + ".");
    };
    std::vector<std::string> names;
    for (auto entry = entries; entry != std::filesystem::recursive_directory_iterator();) {
        const auto path = entry->path();
        const auto name = path.filename().string();
        const bool isFolder = entry->is_directory(error) && !entry->is_symlink(error);
        if (name.starts_with(".")) {
            if (isFolder)
                entry.disable_recursion_pending();
        } else {
            const auto extension = path.extension().string();
            if (extension == ".app" || extension == ".appdownload")
                names.push_back(name);
            if (isFolder && isPackage(path)) {
                entry.disable_recursion_pending();
            } else if (isFolder) {
                // A folder that cannot be read is reported and passed over; the listing goes on.
                std::error_code unreadable;
                std::filesystem::directory_iterator probe(path, unreadable);
                if (unreadable) {
                    warn(path, unreadable);
                    entry.disable_recursion_pending();
                }
            }
        }
        entry.increment(error);
        if (error) {
            warn(path, error);
            // The iterator itself cannot go on past an entry it failed on.
            break;
        }
    }
    return names;
}

} // namespace vestril::app

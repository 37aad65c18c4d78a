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
    using std::filesystem::directory_options;
    std::error_code error;
    std::filesystem::recursive_directory_iterator entries(folder, directory_options::skip_permission_denied,
                                                          error);
    if (error)
        return std::nullopt;
    std::vector<std::string> names;
    for (auto entry = entries; entry != std::filesystem::recursive_directory_iterator();) {
        const auto& path = entry->path();
        const auto name = path.filename().string();
        if (name.starts_with(".")) {
            if (entry->is_directory(error))
                entry.disable_recursion_pending();
        } else {
            const auto extension = path.extension().string();
            if (extension == ".app" || extension == ".appdownload")
                names.push_back(name);
            if (isPackage(path) && entry->is_directory(error))
                entry.disable_recursion_pending();
        }
        entry.increment(error);
        if (error) {
            log().warning("Can't read applications presents in 'file://" + path.string() +
                          "': " + error.message() + ".");
            // The listing cannot go on past an entry it failed on.
            break;
        }
    }
    return names;
}

} // namespace vestril::app

#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace vestril::app {

// The one preference the application keeps: the name of the configuration file saved with "--save",
// under the key "configuration" of a property-list file of its own.
class LastConfigurationStore {
public:
    // Without a file (no home folder to put it in) reads give none and writes do nothing.
    explicit LastConfigurationStore(std::optional<std::filesystem::path> file);

    // "$XDG_CONFIG_HOME/Vestril/Vestril.plist", where the configuration folder falls back to
    // "~/.config" when the variable is unset or not an absolute path.
    static std::optional<std::filesystem::path> defaultFile();

    // The saved name, ".plist" appended unless it ends with it; none when nothing readable is saved.
    std::optional<std::string> read() const;

    // Saves the name, ".plist" appended unless it ends with it. No name leaves the saved one as it is.
    // The file is written whole; other keys in it are kept. Failures are logged.
    void write(const std::optional<std::string>& name) const;

    const std::optional<std::filesystem::path>& file() const { return m_file; }

private:
    std::optional<std::filesystem::path> m_file;
    mutable std::mutex m_mutex;
};

} // namespace vestril::app

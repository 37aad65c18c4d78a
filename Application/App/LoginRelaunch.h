#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {

// Whether the application is started again when the user logs in: an XDG autostart entry of its
// own, "<bundle identifier>.desktop" in the user's autostart folder.
class LoginRelaunch {
public:
    // Without a folder (no home folder) nothing is written.
    LoginRelaunch(std::optional<std::filesystem::path> folder, std::filesystem::path executable,
                  std::vector<std::string> arguments);

    // The running application's: the "autostart" folder of the user's configuration folder, this
    // executable and its configuration options.
    static LoginRelaunch ofRunningApplication();

    // Writes the entry (whole). Failures are logged.
    void enable() const;
    // Removes the entry when there is one.
    void disable() const;

    std::optional<std::filesystem::path> entryFile() const;
    // The entry's text.
    std::string entry() const;

    static std::optional<std::filesystem::path> defaultFolder();
    static std::filesystem::path runningExecutable();
    // The configuration options the application was started with ("-c" and "--config" with their
    // values), and nothing else: credentials on the command line never go into a file.
    static std::vector<std::string> relaunchArguments();

private:
    std::optional<std::filesystem::path> m_folder;
    std::filesystem::path m_executable;
    std::vector<std::string> m_arguments;
};

} // namespace vestril::app

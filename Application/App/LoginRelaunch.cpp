#include "Application/App/LoginRelaunch.h"

#include "Application/Core/Domain.h"
#include "Application/Core/ProcessArguments.h"
#include "Application/Core/UserFolders.h"
#include "Application/Logging/Log.h"
#include "Platform/Files/WholeFile.h"

#include <fstream>

namespace vestril::app {

namespace {

// One argument of an Exec line: quoted when it holds anything but plain characters, with the
// characters the desktop-entry format reserves escaped; a percent sign is doubled.
std::string execArgument(const std::string& argument) {
    std::string quoted;
    bool needsQuotes = argument.empty();
    for (const char character : argument) {
        switch (character) {
        case '"':
        case '`':
        case '$':
            // Escaped for the argument, and that backslash escaped again for the entry's text.
            quoted += "\\\\";
            quoted += character;
            needsQuotes = true;
            continue;
        case '\\':
            quoted += "\\\\\\\\";
            needsQuotes = true;
            continue;
        case '%':
            quoted += "%%";
            continue;
        case ' ':
        case '\t':
        case '\'':
        case '>':
        case '<':
        case '~':
        case '|':
        case '&':
        case ';':
        case '*':
        case '?':
        case '#':
        case '(':
        case ')':
            needsQuotes = true;
            break;
        default:
            break;
        }
        quoted += character;
    }
    return needsQuotes ? "\"" + quoted + "\"" : quoted;
}

// A line break would start a new key of the entry: a file name cannot hold one here.
bool isOneLine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

// Whether the file holds exactly these bytes; read no further than one byte past them.
bool holds(const std::filesystem::path& file, const std::string& bytes) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return false;
    }
    std::string contents(bytes.size() + 1, '\0');
    stream.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    contents.resize(static_cast<std::size_t>(stream.gcount()));
    return contents == bytes;
}

} // namespace

LoginRelaunch::LoginRelaunch(std::optional<std::filesystem::path> folder, std::filesystem::path executable,
                             std::vector<std::string> arguments)
    : m_folder(std::move(folder)), m_executable(std::move(executable)), m_arguments(std::move(arguments)) {}

LoginRelaunch LoginRelaunch::ofRunningApplication() {
    return LoginRelaunch(defaultFolder(), runningExecutable(), relaunchArguments());
}

std::optional<std::filesystem::path> LoginRelaunch::defaultFolder() {
    const auto configuration = userConfigurationFolder();
    if (!configuration) {
        return std::nullopt;
    }
    return *configuration / "autostart";
}

std::filesystem::path LoginRelaunch::runningExecutable() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable;
}

std::vector<std::string> LoginRelaunch::relaunchArguments() {
    for (const auto& [option, isLong] : {std::pair{"c", false}, std::pair{"config", true}}) {
        if (const auto value = commandLineValue(option, isLong)) {
            return {isLong ? std::string("--") + option : std::string("-") + option, *value};
        }
    }
    return {};
}

std::optional<std::filesystem::path> LoginRelaunch::entryFile() const {
    if (!m_folder) {
        return std::nullopt;
    }
    return *m_folder / (Domain::bundleIdentifier() + ".desktop");
}

std::string LoginRelaunch::entry() const {
    std::string exec = execArgument(m_executable.string());
    for (const auto& argument : m_arguments) {
        if (isOneLine(argument)) {
            exec += " " + execArgument(argument);
        }
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(Domain::appName) +
           "\n"
           "Exec=" +
           exec +
           "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void LoginRelaunch::enable() const {
    const auto file = entryFile();
    if (!file || m_executable.empty() || !isOneLine(m_executable.string())) {
        return;
    }
    const std::string wanted = entry();
    // Enabled at every start: an entry already as wanted is left as it is, without a write and its
    // sync to the disk before the window is painted.
    if (holds(*file, wanted)) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(file->parent_path(), error);
    if (const auto written = platform::writeWholeFile(*file, wanted); !written) {
        log().error(written.error());
    }
}

void LoginRelaunch::disable() const {
    if (const auto file = entryFile()) {
        std::error_code error;
        std::filesystem::remove(*file, error);
    }
}

} // namespace vestril::app

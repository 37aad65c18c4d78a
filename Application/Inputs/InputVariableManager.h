#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vestril::app {

class CurrentConfiguration;

// The values the user entered in the inputs, kept besides the variables store and written to the
// input-variables file so scripts and the device-management tooling can read them. Safe to use
// from any thread: the inputs write on the main thread while actions save from the background.
class InputVariableManager {
public:
    using FileFormat = config::InputFileFormat;
    // A text, or the states of a checkboxes input's boxes.
    using Value = std::variant<std::string, std::vector<bool>>;
    using Variables = std::map<std::string, Value>;

    struct Settings {
        // The configured "FilePath" and "FileFormat", read at every save.
        std::function<std::optional<std::string>()> filePath;
        std::function<FileFormat()> fileFormat;
        // The user's home folder: the default folder is "Vestril" inside it.
        std::filesystem::path homeFolder;
    };

    // Reads that configuration's "Input" section (no path and JSON before one is loaded) and the
    // process user's home folder.
    static Settings defaultSettings(CurrentConfiguration& configuration);

    explicit InputVariableManager(Settings settings);
    InputVariableManager(const InputVariableManager&) = delete;
    InputVariableManager& operator=(const InputVariableManager&) = delete;

    // The process's manager, created on first use.
    static InputVariableManager& shared();

    // Stores the value and marks the values unsaved. A name marked secret is not stored.
    void setValue(const std::string& name, Value value);
    // The name holds a secret (a secure-text input's): its value never goes to the file.
    void markSecret(const std::string& name);

    Variables variables() const;
    bool hasUncommittedChanges() const;

    // Writes every value to the file when something changed since the last save; a failed
    // write is logged and tried again at the next save.
    void save();

    // Creates the default folder (mode 0700) when nothing is there.
    void checkForDefaultDirectory() const;
    const std::filesystem::path& defaultDirectoryPath() const { return m_defaultDirectoryPath; }
    // The default file, computed and logged on first use, then kept.
    std::filesystem::path decodedFilePath();

    // The file's bytes: pretty-printed JSON or an XML property list of one dictionary.
    static std::string serialize(const Variables& variables, FileFormat format);

private:
    Settings m_settings;
    std::filesystem::path m_defaultDirectoryPath;
    mutable std::mutex m_mutex;
    // Saves run one at a time, and never hold m_mutex while writing.
    std::mutex m_saveMutex;
    Variables m_variables;
    std::set<std::string> m_secretNames;
    bool m_hasUncommittedChanges = false;
    std::optional<std::filesystem::path> m_decodedFilePath;
};

} // namespace vestril::app

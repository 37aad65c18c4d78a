/*
 * Collects named input values, each a text or a list of booleans, and writes them to a file as
 * JSON or a property list. setValue and markSecret change the map under m_mutex and raise the
 * uncommitted flag; save copies the map, lowers the flag, then serializes and writes the copy
 * without that lock, so setters do not wait for the disk. m_saveMutex keeps saves one at a time
 * and is taken before m_mutex, an order that new code has to keep.
 */
#include "Application/Inputs/InputVariableManager.h"

#include "Application/Core/Domain.h"
#include "Application/Core/UserFolders.h"
#include "Application/Logging/Log.h"
#include "Application/Manager/AppManager.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/PlistValue.h"
#include "Foundation/PlistWriter.h"
#include "Platform/Files/WholeFile.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vestril::app {

namespace {

// The input section's value, or the fallback while no configuration is loaded.
template <class Value> Value inputSectionValue(const Config<Value>& value, Value fallback) {
    // Only std::logic_error stands for a missing configuration here; other exceptions reach the
    // caller.
    try {
        return value.wrappedValue();
    } catch (const std::logic_error&) {
        return fallback;
    }
}

PlistValue plistValueOf(const InputVariableManager::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return PlistValue(*text);
    }
    std::vector<PlistValue> states;
    // Iterating a std::vector<bool> yields proxy objects, so the loop variable is spelled bool to
    // get a real value.
    for (const bool state : std::get<std::vector<bool>>(value)) {
        states.emplace_back(state);
    }
    return PlistValue(std::move(states));
}

nlohmann::json jsonValueOf(const InputVariableManager::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    // Created as an array explicitly: a default json value is null, and an empty list would be
    // written as null instead of [].
    nlohmann::json states = nlohmann::json::array();
    for (const bool state : std::get<std::vector<bool>>(value)) {
        states.push_back(state);
    }
    return states;
}

} // namespace

// The functions look the values up on each call, so a save follows the configuration of that
// moment. Each one shares ownership of its Config, which therefore lives as long as any copy of
// the settings. Without a home folder, the default directory falls directly under "/".
InputVariableManager::Settings InputVariableManager::defaultSettings(CurrentConfiguration& current) {
    auto filePath = std::make_shared<Config<std::optional<std::string>>>(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.input.filePath->wrappedValue(fillers);
        },
        current);
    auto fileFormat = std::make_shared<Config<FileFormat>>(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.input.fileFormat->wrappedValue(fillers);
        },
        current);
    return Settings{
        [filePath] { return inputSectionValue(*filePath, std::optional<std::string>()); },
        [fileFormat] { return inputSectionValue(*fileFormat, FileFormat::JSON); },
        userHomeFolder().value_or(std::filesystem::path("/")),
    };
}

InputVariableManager& InputVariableManager::shared() {
    // On the configuration the application runs on.
    static InputVariableManager manager(defaultSettings(AppManager::shared().current()));
    return manager;
}

// The directory is built from m_settings, so m_settings has to be declared before it in the class:
// members are initialised in declaration order, not in the order written here.
InputVariableManager::InputVariableManager(Settings settings)
    : m_settings(std::move(settings)),
      m_defaultDirectoryPath(m_settings.homeFolder / std::string(Domain::appName)) {}

void InputVariableManager::setValue(const std::string& name, Value value) {
    std::lock_guard lock(m_mutex);
    // A value for a secret name is dropped silently and leaves the flag as it was.
    if (m_secretNames.count(name) > 0) {
        return;
    }
    m_variables.insert_or_assign(name, std::move(value));
    m_hasUncommittedChanges = true;
}

// Works in either order with setValue: later values are refused, and one already stored is
// removed. The removal counts as a change, so that the next save rewrites the file without it.
void InputVariableManager::markSecret(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_secretNames.insert(name);
    if (m_variables.erase(name) > 0) {
        m_hasUncommittedChanges = true;
    }
}

InputVariableManager::Variables InputVariableManager::variables() const {
    std::lock_guard lock(m_mutex);
    return m_variables;
}

bool InputVariableManager::hasUncommittedChanges() const {
    std::lock_guard lock(m_mutex);
    return m_hasUncommittedChanges;
}

void InputVariableManager::save() {
    // Held through the write, so that an older copy cannot land in the file after a newer one.
    std::lock_guard saving(m_saveMutex);
    Variables variables;
    {
        std::lock_guard lock(m_mutex);
        if (!m_hasUncommittedChanges) {
            return;
        }
        // Lowered under the same lock as the copy is taken: a value set during the write raises it
        // again and is picked up by the next save.
        m_hasUncommittedChanges = false;
        variables = m_variables;
    }
    checkForDefaultDirectory();
    // A settings function may be left empty; the format is then JSON, and an empty path function
    // leads to the default path.
    const FileFormat format = m_settings.fileFormat ? m_settings.fileFormat() : FileFormat::JSON;
    const std::string bytes = serialize(variables, format);
    const std::optional<std::string> configuredPath =
        m_settings.filePath ? m_settings.filePath() : std::nullopt;
    const std::filesystem::path path =
        configuredPath ? std::filesystem::path(*configuredPath) : decodedFilePath();
    // The file may hold what the user typed: only its owner reads it.
    const auto written = platform::writeWholeFile(path, bytes, 0600);
    // The flag goes up again so that a later save retries, with whatever the map holds by then.
    if (!written) {
        log().warning("Input file: " + written.error());
        std::lock_guard lock(m_mutex);
        m_hasUncommittedChanges = true;
    }
}

void InputVariableManager::checkForDefaultDirectory() const {
    std::error_code error;
    // symlink_status does not follow links, so a link in this place counts as existing even when
    // its target is missing.
    if (std::filesystem::exists(std::filesystem::symlink_status(m_defaultDirectoryPath, error))) {
        return;
    }
    // Creates the last folder only, so the home folder must exist. A failure is logged and the
    // save goes on; a write that fails for that reason is reported there.
    if (::mkdir(m_defaultDirectoryPath.c_str(), 0700) != 0) {
        log().warning("Input file: couldn't create directory at " + m_defaultDirectoryPath.string() + ": " +
                      std::strerror(errno));
    }
}

// Settles the path on the first call, extension included, and returns the same one afterwards even
// if the configured format changes. It takes m_mutex itself, so save calls it only after its
// copying block has released that lock.
std::filesystem::path InputVariableManager::decodedFilePath() {
    std::lock_guard lock(m_mutex);
    if (!m_decodedFilePath) {
        const FileFormat format = m_settings.fileFormat ? m_settings.fileFormat() : FileFormat::JSON;
        const std::string extension = format == FileFormat::JSON ? "json" : "plist";
        m_decodedFilePath =
            m_defaultDirectoryPath.string() + "/" + std::string(Domain::appName) + "_inputs." + extension;
        log().info("Setting input file path to " + m_decodedFilePath->string() +
                   " since no file path was specified in the configuration file");
    }
    return *m_decodedFilePath;
}

// Any format other than PLIST is written as JSON. A text "x" named a and the states true, false
// named b become an object with a as "x" and b as [true, false].
std::string InputVariableManager::serialize(const Variables& variables, FileFormat format) {
    if (format == FileFormat::PLIST) {
        PlistDictionary dictionary;
        for (const auto& [name, value] : variables) {
            dictionary.insertOrAssign(name, plistValueOf(value));
        }
        return PlistWriter::toXml(PlistValue(std::move(dictionary)));
    }
    // Starts as an object so that an empty map gives {} and not null.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : variables) {
        object[name] = jsonValueOf(value);
    }
    // Bytes that are no UTF-8 become U+FFFD rather than losing the whole file.
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace vestril::app

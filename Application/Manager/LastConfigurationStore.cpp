/*
 * Keeps one name in a property-list file, loading the file afresh at each call instead of caching
 * it. Reading and writing go through the same loader, which turns a failure into an empty
 * dictionary, and both hold the store's mutex, so that a load, change and save in one thread is
 * not mixed with a call from another. The suffix is added on both paths, so a name put into the
 * file without it still comes back with it.
 */
#include "Application/Manager/LastConfigurationStore.h"

#include "Application/Core/Domain.h"
#include "Application/Core/UserFolders.h"
#include "Application/Logging/Log.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistWriter.h"
#include "Platform/Files/WholeFile.h"

#include <unistd.h>

namespace vestril::app {

namespace {

constexpr std::string_view key = "configuration";

// The test is case-sensitive: "office" becomes "office.plist", "office.plist" stays as it is, and
// "office.PLIST" becomes "office.PLIST.plist".
std::string withPlistExtension(std::string name) {
    if (!name.ends_with(".plist")) {
        name += ".plist";
    }
    return name;
}

// The preferences as a dictionary; empty when the file is missing or unreadable.
PlistDictionary readPreferences(const std::filesystem::path& file) {
    // With an error code the check reports trouble by returning false instead of throwing, so it
    // ends in the empty dictionary too.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return {};
    }
    try {
        // A file whose top value is not a dictionary falls through to the same empty result as one
        // that fails to parse.
        const PlistValue value = PlistReader::readFile(file);
        if (const PlistDictionary* dictionary = value.asDictionary()) {
            return *dictionary;
        }
    } catch (const std::exception&) {
    }
    return {};
}

} // namespace

LastConfigurationStore::LastConfigurationStore(std::optional<std::filesystem::path> file)
    : m_file(std::move(file)) {}

std::optional<std::filesystem::path> LastConfigurationStore::defaultFile() {
    const auto configurationFolder = userConfigurationFolder();
    if (!configurationFolder) {
        return std::nullopt;
    }
    const std::string appName(Domain::appName);
    return *configurationFolder / appName / (appName + ".plist");
}

std::optional<std::string> LastConfigurationStore::read() const {
    if (!m_file) {
        return std::nullopt;
    }
    std::lock_guard lock(m_mutex);
    const PlistDictionary preferences = readPreferences(*m_file);
    const PlistValue* stored = preferences.find(key);
    // A value of another type under the key counts as no saved name.
    if (stored == nullptr || stored->asString() == nullptr) {
        return std::nullopt;
    }
    return withPlistExtension(*stored->asString());
}

void LastConfigurationStore::write(const std::optional<std::string>& name) const {
    if (!name || !m_file) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // Starting from the stored dictionary is what keeps the other keys, since the file is then
    // replaced as a whole.
    PlistDictionary preferences = readPreferences(*m_file);
    preferences.insertOrAssign(std::string(key), PlistValue(withPlistExtension(*name)));
    std::error_code folderError;
    // The error is not looked at here: without the folder the write below fails, and that failure
    // is logged.
    std::filesystem::create_directories(m_file->parent_path(), folderError);
    std::string bytes;
    try {
        bytes = PlistWriter::toXml(PlistValue(std::move(preferences)));
    } catch (const std::exception& error) {
        log().error("Could not save the configuration name: " + std::string(error.what()));
        return;
    }
    // Mode 0600 lets only the owner read and write the file.
    if (auto written = platform::writeWholeFile(*m_file, bytes, 0600); !written) {
        log().error(written.error());
    }
}

} // namespace vestril::app

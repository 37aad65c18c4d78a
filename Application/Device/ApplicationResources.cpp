/*
 * Looks up an installed application's bundle by name and reads its icon path and display name from
 * the files inside. Both lookups start with pathOfApplication, so they work on the same bundle,
 * the first match in folder order, and give none when there is no match. The helpers turn a failed
 * file check or an unreadable property list into false or none. The object keeps only its list of
 * folders, and the disk is consulted anew on each call.
 */
#include "Application/Device/ApplicationResources.h"

#include "Application/Device/LanguageFolder.h"
#include "Application/Logging/Log.h"
#include "Foundation/PlistReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

namespace vestril::app {

namespace {

// The error_code overload reports a file system failure without throwing and gives false, so a
// path that cannot be examined counts as absent.
bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The file as a dictionary with text keys; none when it is no readable property list or holds
// something else.
std::optional<PlistDictionary> readDictionary(const std::filesystem::path& path) {
    // The dictionary is copied out because value ends with this block.
    try {
        const PlistValue value = PlistReader::readFile(path);
        if (const auto* dictionary = value.asDictionary()) {
            return *dictionary;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Null for a missing key and also for a value that is not text. The pointer leads into the
// dictionary, which must outlive it.
const std::string* textValue(const PlistDictionary& dictionary, std::string_view key) {
    const PlistValue* value = dictionary.find(key);
    return value ? value->asString() : nullptr;
}

std::optional<std::string> nameIn(const std::filesystem::path& file) {
    const auto dictionary = readDictionary(file);
    if (!dictionary) {
        return std::nullopt;
    }
    // The display name wins; a key whose value is not text is passed over like a missing one.
    for (const std::string_view key : {"CFBundleDisplayName", "CFBundleName"}) {
        if (const std::string* text = textValue(*dictionary, key)) {
            return *text;
        }
    }
    return std::nullopt;
}

} // namespace

ApplicationResources::ApplicationResources(std::vector<std::filesystem::path> applicationFolders)
    : m_applicationFolders(std::move(applicationFolders)) {}

std::vector<std::filesystem::path> ApplicationResources::defaultApplicationFolders() {
    std::vector<std::filesystem::path> folders{"/System/Applications", "/Applications"};
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; it would otherwise add the relative folder "Applications".
    if (home && *home) {
        folders.push_back(std::filesystem::path(home) / "Applications");
    }
    return folders;
}

std::optional<std::string> ApplicationResources::pathOfApplication(std::string_view name) const {
    for (const auto& folder : m_applicationFolders) {
        const auto candidate = folder / (std::string(name) + ".app");
        if (fileExists(candidate)) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

std::optional<std::string> ApplicationResources::iconPathOfApplication(std::string_view name) const {
    const auto application = pathOfApplication(name);
    if (!application) {
        return std::nullopt;
    }
    const std::string resources = *application + "/Contents" + "/Resources";
    const std::string info = *application + "/Contents" + "/Info.plist";

    const auto dictionary = readDictionary(info);
    if (dictionary && !dictionary->empty()) {
        if (const std::string* iconFile = textValue(*dictionary, "CFBundleIconFile")) {
            // The extension may be left out of the property list: "Icon" and "Icon.icns" both lead
            // to "Contents/Resources/Icon.icns" in the bundle.
            std::string icon = resources + "/" + *iconFile;
            if (!iconFile->ends_with("icns")) {
                icon += ".icns";
            }
            // The named icon or nothing: the Resources folder is not searched then.
            return fileExists(icon) ? std::optional<std::string>(icon) : std::nullopt;
        }
    }

    // Reached when Info.plist cannot be read, is empty or names no icon file as text.
    const auto entries = folderEntries(resources);
    if (!entries) {
        return std::nullopt;
    }
    // The outer loop runs over the usual names, so their order here decides and not the order of
    // the folder's entries.
    for (const std::string_view usual : {"ApplicationIcon.icns", "AppIcon.icns", "App.icns"}) {
        if (std::find(entries->begin(), entries->end(), usual) != entries->end()) {
            return resources + "/" + std::string(usual);
        }
    }
    const auto any = std::find_if(entries->begin(), entries->end(),
                                  [](const std::string& entry) { return entry.ends_with("icns"); });
    if (any == entries->end()) {
        return std::nullopt;
    }
    return resources + "/" + *any;
}

std::optional<std::string> ApplicationResources::getLocaleNameOfApplication(std::string_view name,
                                                                            std::string_view language) const {
    const auto application = pathOfApplication(name);
    if (!application) {
        return std::nullopt;
    }
    const std::string resources = *application + "/Contents/Resources";
    const std::string strings =
        resources + "/" + getResourcesFolderLocalizedName(resources, language) + "/InfoPlist.strings";
    // Once this file exists it decides alone: if it holds neither name key the answer is none, and
    // Info.plist is not consulted.
    if (fileExists(strings)) {
        return nameIn(strings);
    }
    const std::string info = *application + "/Contents/Info.plist";
    if (fileExists(info)) {
        return nameIn(info);
    }
    // Logged only when the bundle exists but has neither file; an unknown application has already
    // returned without a log line.
    log().warning("Can't find localized name nor application " + std::string(name) +
                  " in Applications folder");
    return std::nullopt;
}

} // namespace vestril::app

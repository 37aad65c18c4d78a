/*
 * Finds the property list of machine models for the user's language and turns it into a map from
 * model identifier to texts. MachineAttributesFiles yields a path, which a caller can pass to
 * readMachineAttributesFile; that reads the bytes, checks their encoding, parses them and hands
 * the value to decodeMachineAttributes. Inside the decoder, small helpers throw a private Failure
 * at the first wrong value, and the decoder turns it into a failed Result. Each later stage wraps
 * the error of the one before it in a sentence naming the step that failed.
 */
#include "Application/Device/MachineAttributes.h"

#include "Application/Device/LanguageFolder.h"
#include "Application/Logging/Log.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"
#include "Foundation/Utf8.h"
#include "Platform/Device/PreferredLanguages.h"

#include <cstring>
#include <system_error>

namespace vestril::app {

namespace {

// Carries a decoding error from the helpers below out of the loop in decodeMachineAttributes,
// which catches it; the helpers must not be called outside that try block, or the exception would
// reach callers that expect a Result.
struct Failure {
    MachineAttributesDecodingError error;
};

using Kind = MachineAttributesDecodingError::Kind;

// The caller chooses the kind, because the same check serves an entry and its "_LOCALIZABLE_"
// value. The reference returned points into the given value and is valid only as long as that
// value is.
const PlistDictionary& dictionaryOf(const PlistValue& value, Kind kindWhenNot,
                                    const std::string& identifier) {
    const auto* dictionary = value.asDictionary();
    if (!dictionary) {
        throw Failure{{kindWhenNot, identifier, {}}};
    }
    return *dictionary;
}

const PlistValue& valueOf(const PlistDictionary& dictionary, const std::string& identifier,
                          const std::string& key) {
    const PlistValue* value = dictionary.find(key);
    if (!value) {
        throw Failure{{Kind::missingKey, identifier, key}};
    }
    return *value;
}

// A key that is absent fails in valueOf as missingKey, before the type is looked at; notText
// therefore means that the key is there with another type of value.
std::string textOf(const PlistDictionary& dictionary, const std::string& identifier, const std::string& key) {
    const std::string* text = valueOf(dictionary, identifier, key).asString();
    if (!text) {
        throw Failure{{Kind::notText, identifier, key}};
    }
    return *text;
}

} // namespace

std::string describe(const MachineAttributesDecodingError& error) {
    switch (error.kind) {
    case Kind::notADictionary:
        return "The machine attributes are no dictionary of model identifiers.";
    case Kind::entryNotADictionary:
        return "The machine attributes of " + error.identifier + " are no dictionary.";
    case Kind::localizableNotADictionary:
        return "The '_LOCALIZABLE_' value of the machine attributes of " + error.identifier +
               " is no dictionary.";
    case Kind::missingKey:
        return "The machine attributes of " + error.identifier + " have no key '" + error.key + "'.";
    case Kind::notText:
        return "The '" + error.key + "' value of the machine attributes of " + error.identifier +
               " is no text.";
    }
    // Reached only by a kind outside the enumerators; each listed case returns above.
    return {};
}

Result<MachineAttributes, MachineAttributesDecodingError> decodeMachineAttributes(const PlistValue& value) {
    const auto* root = value.asDictionary();
    if (!root) {
        return failure(MachineAttributesDecodingError{Kind::notADictionary, {}, {}});
    }
    // An empty root dictionary passes through the loop untouched and gives an empty map, which is
    // a success.
    try {
        MachineAttributes attributes;
        for (const auto& [identifier, entryValue] : *root) {
            const auto& entry = dictionaryOf(entryValue, Kind::entryNotADictionary, identifier);
            const auto& localizable = dictionaryOf(valueOf(entry, identifier, "_LOCALIZABLE_"),
                                                   Kind::localizableNotADictionary, identifier);
            // Braced initializers are evaluated from left to right, so the error names the first
            // problem in this order: an entry without "model" and "architecture" is reported for
            // "model". The attributes gathered from earlier entries are then discarded.
            attributes.emplace(identifier,
                               MachineAttributesModel{{textOf(localizable, identifier, "description"),
                                                       textOf(localizable, identifier, "model"),
                                                       textOf(localizable, identifier, "processor")},
                                                      textOf(entry, identifier, "architecture")});
        }
        return attributes;
    } catch (const Failure& problem) {
        return failure(problem.error);
    }
}

std::string describe(const std::filesystem::path& path, const FileReadError& error) {
    switch (error.kind) {
    case FileReadError::Kind::unreadable:
        return "The file " + path.string() + " could not be read: " + std::strerror(error.errorNumber) + ".";
    case FileReadError::Kind::notRegularFile:
        return "The file " + path.string() + " is not a regular file.";
    // The size is fixed text here, while the limit itself is the argument that
    // readMachineAttributesFile gives to readAll; a change of that limit must be made here too.
    case FileReadError::Kind::tooLarge:
        return "The file " + path.string() + " is larger than 64 MiB.";
    }
    return {};
}

Result<MachineAttributes, MachineAttributesReadError>
readMachineAttributesFile(const std::filesystem::path& path) {
    using Step = MachineAttributesReadError::Step;
    auto file = BoundedFile::open(path);
    // A failed open is rewrapped as a failed read, so the one check below covers both and `file`
    // is not dereferenced when it holds an error.
    const Result<std::string, FileReadError> bytes =
        file ? file->readAll(PlistReader::maximumFileSize)
             : Result<std::string, FileReadError>(failure(file.error()));
    if (!bytes) {
        return failure(MachineAttributesReadError{Step::reading, describe(path, bytes.error())});
    }
    // The file is read as text; a binary property list is taken as it is.
    if (!bytes->starts_with("bplist") && !isValidUtf8(*bytes)) {
        return failure(MachineAttributesReadError{Step::converting, {}});
    }
    // Two ways of failing meet in the decoding step: PlistReadError arrives as an exception, a
    // wrong shape as a failed Result.
    try {
        auto attributes = decodeMachineAttributes(PlistReader::read(*bytes));
        if (!attributes) {
            return failure(MachineAttributesReadError{Step::decoding, describe(attributes.error())});
        }
        // The two Results differ in their error type, so the map is moved out of one into the
        // other rather than returned directly.
        return std::move(*attributes);
    } catch (const PlistReadError& error) {
        return failure(MachineAttributesReadError{Step::decoding, error.what()});
    }
}

// An empty function selects the platform's list. The function is kept, not its answer, so the
// languages are asked for anew at each lookup that gets past the listing of the folder.
MachineAttributesFiles::MachineAttributesFiles(std::optional<std::filesystem::path> resourcesFolder,
                                               Languages preferredLanguages)
    : m_resourcesFolder(std::move(resourcesFolder)),
      m_preferredLanguages(preferredLanguages ? std::move(preferredLanguages)
                                              : platform::preferredLanguages) {}

std::string MachineAttributesFiles::getResourcesFolderLocalizedNameForMachineAttributes() const {
    if (!m_resourcesFolder) {
        return "en.lproj";
    }
    const std::filesystem::path& folder = *m_resourcesFolder;
    const auto entries = folderEntries(folder);
    if (!entries) {
        log().info("Can't resolve the file path " + folder.string() + ". " + entries.error());
        return "en.lproj";
    }
    const auto languages = m_preferredLanguages();
    // No preferred language at all reads as a language that matches nothing.
    const std::string language = languages.empty() ? std::string() : languages.front();
    // An empty language skips the comparisons with folder names and has no row in the table, so it
    // ends at "en.lproj".
    return chooseLanguageFolder(language, *entries, LanguageTable::machineAttributes);
}

std::optional<std::string> MachineAttributesFiles::localizedSIMachineAttributesFilePath() const {
    if (!m_resourcesFolder) {
        return std::nullopt;
    }
    // With the folder "/R" holding "French.lproj" and "fr-FR" preferred, this is
    // "/R/French.lproj/SIMachineAttributes.plist". No other language folder is tried when the file
    // is absent from the chosen one.
    const std::string path =
        (*m_resourcesFolder / getResourcesFolderLocalizedNameForMachineAttributes() / fileName).string();
    std::error_code error;
    // The overload with an error code does not throw for a path that cannot be examined; it
    // returns false, so such a path is treated like an absent file.
    if (!std::filesystem::exists(path, error)) {
        log().info("Problem while retrieving the SIMachineAttributes File Path: the path " + path +
                   " is incorrect");
        return std::nullopt;
    }
    return path;
}

} // namespace vestril::app

#pragma once

#include "Foundation/BoundedFile.h"
#include "Foundation/PlistValue.h"
#include "Foundation/Result.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {

// The localized texts of one machine model ("_LOCALIZABLE_").
struct MachineAttributesLocalizable {
    std::string marketingModelName; // "description"
    std::string model;              // "model"
    std::string processor;          // "processor"

    friend bool operator==(const MachineAttributesLocalizable&,
                           const MachineAttributesLocalizable&) = default;
};

// One entry of the machine-attributes file.
struct MachineAttributesModel {
    MachineAttributesLocalizable localizable; // "_LOCALIZABLE_"
    std::string architecture;                 // "architecture"

    friend bool operator==(const MachineAttributesModel&, const MachineAttributesModel&) = default;
};

// Model identifier to its entry.
using MachineAttributes = std::map<std::string, MachineAttributesModel>;

// Why the machine-attributes file did not decode.
struct MachineAttributesDecodingError {
    enum class Kind {
        // The file holds something else than a dictionary.
        notADictionary,
        // An entry is no dictionary.
        entryNotADictionary,
        // An entry's "_LOCALIZABLE_" is no dictionary.
        localizableNotADictionary,
        // An entry lacks the key.
        missingKey,
        // The value under the key is no text.
        notText,
    };
    Kind kind = Kind::notADictionary;
    std::string identifier;
    std::string key;

    friend bool operator==(const MachineAttributesDecodingError&,
                           const MachineAttributesDecodingError&) = default;
};

// The fixed text of each case.
std::string describe(const MachineAttributesDecodingError& error);

// Every entry must carry every key, or the whole file fails.
Result<MachineAttributes, MachineAttributesDecodingError> decodeMachineAttributes(const PlistValue& value);

// Why the machine-attributes file gave no attributes, by the step that failed.
struct MachineAttributesReadError {
    enum class Step {
        // The file cannot be read; `description` says why.
        reading,
        // Its bytes are neither UTF-8 text nor a binary property list.
        converting,
        // It is no property list, or not of the expected shape; `description` says why.
        decoding,
    };
    Step step = Step::reading;
    std::string description;

    friend bool operator==(const MachineAttributesReadError&, const MachineAttributesReadError&) = default;
};

// The sentence for a file that cannot be read.
std::string describe(const std::filesystem::path& path, const FileReadError& error);

Result<MachineAttributes, MachineAttributesReadError>
readMachineAttributesFile(const std::filesystem::path& path);

// Finds the machine-attributes file of the user's language. Its Resources folder is a setting:
// without one there is no file to find.
class MachineAttributesFiles {
public:
    using Languages = std::function<std::vector<std::string>()>;

    explicit MachineAttributesFiles(std::optional<std::filesystem::path> resourcesFolder = std::nullopt,
                                    Languages preferredLanguages = {});

    // The language folder for the first preferred language within the Resources folder; "en.lproj",
    // with an info message, when that folder cannot be listed, and without one when none is set.
    std::string getResourcesFolderLocalizedNameForMachineAttributes() const;

    // The file in that language folder when it exists; else none, with an info message.
    std::optional<std::string> localizedSIMachineAttributesFilePath() const;

    static constexpr const char* fileName = "SIMachineAttributes.plist";

private:
    std::optional<std::filesystem::path> m_resourcesFolder;
    Languages m_preferredLanguages;
};

} // namespace vestril::app

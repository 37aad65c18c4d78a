#pragma once

#include "Foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// Which table turns a language code into the base name of a language folder: the machine
// attributes know "fr", "en", "de", "ja" and "dut"; application resources also "es".
enum class LanguageTable { machineAttributes, applicationResources };

// "French" for "fr" and so on; none for a code the table does not hold.
std::optional<std::string_view> languageFolderBaseName(LanguageTable table, std::string_view code);

// The language folder to read for the language ("fr-FR"), given the entries of the Resources folder:
// the full language when a folder of that name exists, else its code ("fr"), else the table's
// folder for the code (which need not exist), else "en"; followed by ".lproj".
std::string chooseLanguageFolder(std::string_view language, const std::vector<std::string>& entries,
                                 LanguageTable table);

// The names in the folder, or the sentence that says why it cannot be listed.
Result<std::vector<std::string>, std::string> folderEntries(const std::filesystem::path& folder);

// The language folder to read in an application's Resources folder; "en.lproj" when the folder
// cannot be listed.
std::string getResourcesFolderLocalizedName(const std::filesystem::path& resources,
                                            std::string_view language);

} // namespace vestril::app

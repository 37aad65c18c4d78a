/*
 * Picks the name of the ".lproj" folder to read for a language such as "fr-FR".
 * getResourcesFolderLocalizedName lists the folder through folderEntries and hands the names to
 * chooseLanguageFolder, which tries the full language, its code and a fixed table in turn. The
 * functions share no state, and a folder that cannot be listed comes back as a failed Result,
 * which getResourcesFolderLocalizedName turns into the English folder.
 */
#include "Application/Device/LanguageFolder.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

namespace vestril::app {

namespace {

constexpr std::string_view folderExtension = ".lproj";

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "fr" of "fr-FR", "zh" of "zh-Hans-CN"; empty pieces do not count.
std::string_view languageCode(std::string_view language) {
    // Leading hyphens are skipped: "-fr-FR" has start 1 and end 3 and still gives "fr", while "-"
    // gives an empty code.
    const auto start = language.find_first_not_of('-');
    if (start == std::string_view::npos) {
        return {};
    }
    const auto end = language.find('-', start);
    return language.substr(start, end == std::string_view::npos ? end : end - start);
}

} // namespace

std::optional<std::string_view> languageFolderBaseName(LanguageTable table, std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> rows{{
        {"fr", "French"},
        {"en", "English"},
        {"de", "German"},
        {"ja", "Japanese"},
        {"dut", "Dutch"},
        {"es", "Spanish"},
    }};
    // The machine attributes stop before the last row.
    const std::size_t count = table == LanguageTable::machineAttributes ? rows.size() - 1 : rows.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (rows[index].first == code) {
            return rows[index].second;
        }
    }
    return std::nullopt;
}

// With "French.lproj" as the only entry, "fr-FR" matches neither whole nor as "fr", so the table
// gives "French.lproj". "es" without a folder of its own finds no row under machineAttributes and
// ends at "en.lproj".
std::string chooseLanguageFolder(std::string_view language, const std::vector<std::string>& entries,
                                 LanguageTable table) {
    // "English" of "English.lproj", "pt_BR" of "pt_BR.lproj".
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        if (entry.ends_with("lproj")) {
            names.push_back(entry.substr(0, entry.find('.')));
        }
    }
    const std::string_view code = languageCode(language);
    std::string chosen;
    if (!language.empty() && contains(names, language)) {
        chosen = language;
    } else if (!code.empty() && contains(names, code)) {
        chosen = code;
    } else if (const auto baseName = languageFolderBaseName(table, code)) {
        chosen = *baseName;
    } else {
        chosen = "en";
    }
    return chosen + std::string(folderExtension);
}

Result<std::vector<std::string>, std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // The error is tested before the iterator is used, and increment(error) reports a failure
    // through the code instead of throwing. The check after the loop then drops the names gathered
    // so far, so a partial listing is not returned.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    if (error) {
        return failure("The folder " + folder.string() + " cannot be listed: " + error.message() + ".");
    }
    return names;
}

std::string getResourcesFolderLocalizedName(const std::filesystem::path& resources,
                                            std::string_view language) {
    const auto entries = folderEntries(resources);
    if (!entries) {
        return "en.lproj";
    }
    return chooseLanguageFolder(language, *entries, LanguageTable::applicationResources);
}

} // namespace vestril::app

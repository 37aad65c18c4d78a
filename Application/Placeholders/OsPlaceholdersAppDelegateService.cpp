/*
 * Reads the os-release file once at launch and publishes a system name and a three-part version.
 * Parsing never fails outright: lines it cannot use are skipped, and missing values stay empty or
 * 0. When the file gives no name, the version is looked up in a table of macOS names instead.
 */
#include "Application/Placeholders/OsPlaceholdersAppDelegateService.h"

#include "Application/Logging/Log.h"
#include "Application/Variables/ContentManager.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace vestril::app {

namespace {

constexpr std::string_view unknownVersionName = "Unknown macOS version name";

// The value of one os-release line: quotes removed, backslash escapes resolved in double quotes.
std::string unquoted(std::string_view value) {
    // The length test keeps a lone quote from counting as both opening and closing, which would
    // make size() - 2 wrap around.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        const char quote = value.front();
        value = value.substr(1, value.size() - 2);
        if (quote == '\'') {
            return std::string(value);
        }
        std::string text;
        for (std::size_t index = 0; index < value.size(); ++index) {
            // A backslash gives way to the character after it, so a\"b becomes a"b; a backslash at
            // the very end is kept.
            if (value[index] == '\\' && index + 1 < value.size()) {
                ++index;
            }
            text.push_back(value[index]);
        }
        return text;
    }
    return std::string(value);
}

// Reads up to three dot-separated numbers and ignores the rest: "10.15.7" gives 10, 15, 7, "22.04"
// gives 22, 4, 0, and "12" gives 12, 0, 0.
std::array<int, 3> versionNumbers(std::string_view text) {
    std::array<int, 3> numbers{0, 0, 0};
    for (int& number : numbers) {
        if (text.empty()) {
            break;
        }
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // A piece that is no number, or too large for int, counts as 0 and ends the parse; the
        // numbers before it are kept.
        if (error != std::errc()) {
            number = 0;
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (text.empty() || text.front() != '.') {
            break;
        }
        text.remove_prefix(1);
    }
    return numbers;
}

} // namespace

// Later lines win when a key is repeated. The key is not trimmed at its end, so "NAME =x" matches
// nothing.
OperatingSystemRelease OperatingSystemRelease::parse(const std::string& text) {
    OperatingSystemRelease release;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        // Only the first equals sign splits the line, so a value may contain others.
        const std::size_t equals = line.find('=', start);
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(start, equals - start);
        std::string_view rawValue(line);
        rawValue.remove_prefix(equals + 1);
        // Trailing blanks and the carriage return of a CRLF file must go before unquoting, which
        // expects the closing quote to be the last character.
        while (!rawValue.empty() &&
               (rawValue.back() == ' ' || rawValue.back() == '\t' || rawValue.back() == '\r')) {
            rawValue.remove_suffix(1);
        }
        const std::string value = unquoted(rawValue);
        // An empty NAME does not set the optional, so osName still falls back to the version
        // table.
        if (key == "NAME" && !value.empty()) {
            release.name = value;
        } else if (key == "VERSION_CODENAME" && !value.empty()) {
            release.versionCodename = value;
        } else if (key == "VERSION_ID") {
            release.version = versionNumbers(value);
        }
    }
    return release;
}

OperatingSystemRelease OperatingSystemRelease::read(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    // If the file can't be opened, nothing is inserted and parse receives an empty string.
    text << file.rdbuf();
    return parse(text.str());
}

OsPlaceholdersAppDelegateService::OsPlaceholdersAppDelegateService(std::filesystem::path osReleasePath)
    : OsPlaceholdersAppDelegateService(std::move(osReleasePath), ContentManager::shared()) {}

// Releases from 11 on are keyed by major number alone, the 10.x ones by major and minor, matching
// the two lookups in macOSVersionName.
OsPlaceholdersAppDelegateService::OsPlaceholdersAppDelegateService(std::filesystem::path osReleasePath,
                                                                   ContentManager& contentVariables)
    : m_versionNames{{"15", "Sequoia"}, {"14", "Sonoma"},      {"13", "Ventura"},   {"12", "Monterey"},
                     {"11", "Big Sur"}, {"10.15", "Catalina"}, {"10.14", "Mojave"}, {"10.13", "High Sierra"}},
      m_osReleasePath(std::move(osReleasePath)), m_contentVariables(contentVariables) {}

// With an unreadable file, OS_NAME becomes the unknown-version text and OS_VERSION "0.0.0".
void OsPlaceholdersAppDelegateService::applicationWillFinishLaunching(const AppNotification&) {
    const OperatingSystemRelease release = OperatingSystemRelease::read(m_osReleasePath);
    m_contentVariables.update(config::GeneralSectionPlaceholders::OS_NAME, osName(release));
    m_contentVariables.update(config::GeneralSectionPlaceholders::OS_VERSION, osVersion(release.version));
}

// A codename without a name is ignored.
std::string OsPlaceholdersAppDelegateService::osName(const OperatingSystemRelease& release) const {
    if (!release.name) {
        return macOSVersionName(release.version);
    }
    if (!release.versionCodename) {
        return *release.name;
    }
    return *release.name + " " + *release.versionCodename;
}

std::string OsPlaceholdersAppDelegateService::osVersion(const std::array<int, 3>& version) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
}

std::string OsPlaceholdersAppDelegateService::macOSVersionName(const std::array<int, 3>& version) const {
    const std::string major = std::to_string(version[0]);
    // The longer key is tried first: 10.15 finds "Catalina" directly, while 14.2 misses and then
    // matches "14", "Sonoma". 10.12 finds neither, as the table has no "10".
    if (const auto found = m_versionNames.find(major + "." + std::to_string(version[1]));
        found != m_versionNames.end()) {
        return found->second;
    }
    if (const auto found = m_versionNames.find(major); found != m_versionNames.end()) {
        return found->second;
    }
    log().warning(unknownVersionName);
    return std::string(unknownVersionName);
}

} // namespace vestril::app

/*
 * Builds the application's console and file destinations by wrapping those of the platform. The
 * wrapper sets line format and level words once, at construction, and then passes records on
 * unchanged; only the permanent file filters them first. The two files get their paths from one
 * LogFilePlaces value, which is worked out from the console user rather than the user running the
 * process.
 */
#include "Application/Logging/VestrilLogDestinations.h"

#include "Application/Core/Domain.h"
#include "Platform/Logging/ConsoleDestination.h"
#include "Platform/Session/ConsoleUser.h"
#include "Platform/Session/UserAccounts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>

namespace vestril::app {

namespace {

// The characters go through unsigned char because std::tolower is undefined for negative values,
// which plain char can hold for bytes outside ASCII.
std::string lowercased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return lower;
}

std::string logFileName() {
    return lowercased(Domain::appName) + ".log";
}

} // namespace

// The final destination must not be null: it is used here at once, and write and flush use it
// without a check.
VestrilLogDestination::VestrilLogDestination(std::unique_ptr<platform::LogDestination> finalDestination,
                                             const std::string& applicationName)
    : m_finalDestination(std::move(finalDestination)) {
    m_finalDestination->setFormat(platform::LineFormat(lineFormat(applicationName)));
    m_finalDestination->setLevelWords(levelWords());
}

std::optional<std::string> VestrilLogDestination::write(const platform::LogRecord& record) {
    return m_finalDestination->write(record);
}

void VestrilLogDestination::flush() {
    m_finalDestination->flush();
}

std::string VestrilLogDestination::lineFormat(const std::string& applicationName) {
    return "[" + applicationName + "] $DHH:mm:ss$d $L > $M $X";
}

const platform::LevelWords& VestrilLogDestination::levelWords() {
    static const platform::LevelWords words{"\U0001F5A8", "\u2699\uFE0F", "\u2139\uFE0F", "\u26A0\uFE0F",
                                            "\U0001F6D1"};
    return words;
}

std::string VestrilLogDestination::runningApplicationName() {
    // The name alone, never the application object: the logging may be made on another thread
    // while the main thread makes that object.
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? std::string(Domain::appName) : name.toStdString();
}

VestrilLogConsoleDestination::VestrilLogConsoleDestination(std::FILE* stream,
                                                           const std::string& applicationName)
    : VestrilLogDestination(std::make_unique<platform::ConsoleDestination>(stream), applicationName) {}

// The home folder is looked up from the same name that goes into the temporary file's name, so
// both logs belong to one user.
LogFilePlaces LogFilePlaces::ofConsoleUser() {
    const std::string& user = platform::consoleUserName();
    return {user, platform::homeFolderOf(user)};
}

// The user name keeps the logs of several users apart in the shared folder: for "user1" the file
// is /tmp/user1-vestril.log.
platform::LogFileLocation LogFilePlaces::temporaryLog() const {
    // Anyone may write in the temporary folder, and the name is easy to guess.
    return {temporaryFolder, userName + "-" + logFileName(), true};
}

std::optional<platform::LogFileLocation> LogFilePlaces::permanentLog() const {
    if (!homeFolder) {
        return std::nullopt;
    }
    return platform::LogFileLocation{
        *homeFolder, std::filesystem::path("Library") / "Logs" / std::string(Domain::appName) / logFileName(),
        false};
}

VestrilLogFileDestination::VestrilLogFileDestination(const LogFilePlaces& places,
                                                     const std::string& applicationName)
    : VestrilLogDestination(std::make_unique<platform::FileDestination>(places.temporaryLog()),
                            applicationName) {}

platform::FileDestination& VestrilLogFileDestination::fileDestination() {
    // Always a file destination: the constructor made it.
    return static_cast<platform::FileDestination&>(finalDestination());
}

// The base class first sets up the temporary file's location, and the body replaces it before the
// object can receive a record. Without a home folder the location becomes empty.
VestrilLogFilePermanentDestination::VestrilLogFilePermanentDestination(const LogFilePlaces& places,
                                                                       const std::string& applicationName)
    : VestrilLogFileDestination(places, applicationName) {
    fileDestination().setLocation(places.permanentLog());
    if (!places.homeFolder) {
        // Goes straight to standard error because log() may be building this very destination, and
        // calling it from here would enter its unfinished initialization again.
        std::fprintf(stderr, "Log file skipped: no home folder for the user \"%s\"\n",
                     places.userName.c_str());
    }
}

// A verbose record is dropped here with an empty result, before the final destination sees it.
std::optional<std::string> VestrilLogFilePermanentDestination::write(const platform::LogRecord& record) {
    if (record.level == platform::LogLevel::verbose) {
        return std::nullopt;
    }
    return VestrilLogDestination::write(record);
}

} // namespace vestril::app

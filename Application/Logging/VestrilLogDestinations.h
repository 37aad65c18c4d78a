#pragma once

#include "Platform/Logging/FileDestination.h"
#include "Platform/Logging/LogDestination.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vestril::app {

// A destination that gives a final destination of the facility the application's line format and
// level words, and hands it every record it receives.
class VestrilLogDestination : public platform::LogDestination {
public:
    // The application name of the lines: the running application's name, else Domain::appName.
    explicit VestrilLogDestination(std::unique_ptr<platform::LogDestination> finalDestination,
                                   const std::string& applicationName = runningApplicationName());

    std::optional<std::string> write(const platform::LogRecord& record) override;
    void flush() override;

    platform::LogDestination& finalDestination() { return *m_finalDestination; }

    // "[" + name + "] $DHH:mm:ss$d $L > $M $X"
    static std::string lineFormat(const std::string& applicationName);
    static const platform::LevelWords& levelWords();
    static std::string runningApplicationName();

private:
    std::unique_ptr<platform::LogDestination> m_finalDestination;
};

// Standard output (or the given stream), every level.
class VestrilLogConsoleDestination : public VestrilLogDestination {
public:
    explicit VestrilLogConsoleDestination(std::FILE* stream = stdout,
                                          const std::string& applicationName = runningApplicationName());
};

// Where the two log files go: built from the console user's name and real home folder.
struct LogFilePlaces {
    std::string userName;
    std::optional<std::filesystem::path> homeFolder;
    std::filesystem::path temporaryFolder = "/tmp";

    static LogFilePlaces ofConsoleUser();

    // temporaryFolder / (user + "-vestril.log"), used only while it is the user's own regular file.
    platform::LogFileLocation temporaryLog() const;
    // home / "Library/Logs/Vestril/vestril.log"; none without a home folder.
    std::optional<platform::LogFileLocation> permanentLog() const;
};

// The temporary file, every level.
class VestrilLogFileDestination : public VestrilLogDestination {
public:
    explicit VestrilLogFileDestination(const LogFilePlaces& places = LogFilePlaces::ofConsoleUser(),
                                       const std::string& applicationName = runningApplicationName());

protected:
    platform::FileDestination& fileDestination();
};

// The permanent file: every level but verbose.
class VestrilLogFilePermanentDestination final : public VestrilLogFileDestination {
public:
    explicit VestrilLogFilePermanentDestination(
        const LogFilePlaces& places = LogFilePlaces::ofConsoleUser(),
        const std::string& applicationName = runningApplicationName());

    std::optional<std::string> write(const platform::LogRecord& record) override;
};

} // namespace vestril::app

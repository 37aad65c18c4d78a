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
    // The application name of the lines; the process's own is runningApplicationName().
    VestrilLogDestination(std::unique_ptr<platform::LogDestination> finalDestination,
                          const std::string& applicationName);

    std::optional<std::string> write(const platform::LogRecord& record) override;
    void flush() override;

    platform::LogDestination& finalDestination() { return *m_finalDestination; }

    // "[" + name + "] $DHH:mm:ss$d $L > $M $X"
    static std::string lineFormat(const std::string& applicationName);
    static const platform::LevelWords& levelWords();
    // The running application's name, else Domain::appName.
    static std::string runningApplicationName();

private:
    std::unique_ptr<platform::LogDestination> m_finalDestination;
};

// The given stream (the process's is standard output), every level.
class VestrilLogConsoleDestination : public VestrilLogDestination {
public:
    VestrilLogConsoleDestination(std::FILE* stream, const std::string& applicationName);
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
    VestrilLogFileDestination(const LogFilePlaces& places, const std::string& applicationName);

protected:
    platform::FileDestination& fileDestination();
};

// The permanent file: every level but verbose.
class VestrilLogFilePermanentDestination final : public VestrilLogFileDestination {
public:
    VestrilLogFilePermanentDestination(const LogFilePlaces& places, const std::string& applicationName);

    std::optional<std::string> write(const platform::LogRecord& record) override;
};

} // namespace vestril::app

#pragma once

#include "Platform/Logging/LogFile.h"
#include "Platform/Logging/QueuedDestination.h"

#include <memory>
#include <optional>

namespace vestril::platform {

class LogFileSink;

// Appends each line and a line feed, in UTF-8, to a file. Nothing is opened before the first line;
// the file and its missing folders are made then. A file found unfit is skipped for good, with one
// note on standard error; other failures are noted once and the file is tried again with the next
// line. Lines that cannot be written are lost for this destination only. Without a location,
// nothing is written.
class FileDestination final : public QueuedDestination {
public:
    explicit FileDestination(std::optional<LogFileLocation> location = std::nullopt);

    // Takes effect from the next line written.
    void setLocation(std::optional<LogFileLocation> location);
    std::optional<LogFileLocation> location() const;

private:
    explicit FileDestination(std::shared_ptr<LogFileSink> sink);

    std::shared_ptr<LogFileSink> m_sink;
};

} // namespace vestril::platform

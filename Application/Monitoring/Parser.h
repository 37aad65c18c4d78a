#pragma once

#include "Application/Monitoring/SystemMonitor.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentObserver.h"
#include "Platform/Dispatch/SerialQueue.h"

#include <QUuid>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vestril::app {

class LogFileReader;

// Follows one installer log: whatever is appended is cut into lines, newest first, and each line
// tested on the parser's own queue against one expression per state; every matching state is
// reported to the subscriber with the matched text. A log that does not exist yet is opened when
// its presence variable turns "true" (when the parser observes presence).
class Parser : public SystemMonitor, public ContentObserver, public std::enable_shared_from_this<Parser> {
public:
    static constexpr std::chrono::milliseconds defaultCheckInterval{250};

    static std::shared_ptr<Parser> make(std::string logFilePath, bool observesLogFilePresence,
                                        ContentManager& store = ContentManager::shared(),
                                        std::chrono::milliseconds checkInterval = defaultCheckInterval);
    ~Parser() override;
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    const QUuid& identifier() const { return m_identifier; }
    const std::string& logFilePath() const { return m_logFilePath; }

    // Set before setupRegexes() and startMonitoring().
    void setSubscriber(std::weak_ptr<ParserSubscriber> subscriber);
    std::optional<InstallationState> specificStateToLookFor;

    // Asks the subscriber for the expression of each state, in the order of the states.
    void setupRegexes();
    std::size_t regexCount() const { return m_regexes.size(); }

    void startMonitoring() override;
    void stopMonitoring() override;

    // Opens the log from its start and follows it; on failure logs a warning and keeps what it had.
    void retrieveFileHandle();
    bool isLogFilePresent() const { return m_isLogFilePresent; }
    bool hasFileHandle() const;

    // One read of new data: decoded, split, reversed, announced, queued.
    void parse(const std::string& data);
    // One line tested against every expression.
    void parse(std::string_view line);

    // The presence variable of the parser's log.
    void contentDidChange(const std::string& name, const std::optional<std::string>& oldValue,
                          const std::string& newValue) override;
    // The variable this parser listens to, none for installers without a presence check.
    std::optional<std::string> presenceVariable() const;

private:
    Parser(std::string logFilePath, ContentManager& store, std::chrono::milliseconds checkInterval);

    QUuid m_identifier = QUuid::createUuid();
    Content m_contentVariables;
    std::map<InstallationState, Regex> m_regexes;
    std::string m_logFilePath;
    std::chrono::milliseconds m_checkInterval;
    std::shared_ptr<platform::SerialQueue> m_updateDelegateQueue;
    mutable std::mutex m_mutex;
    std::unique_ptr<LogFileReader> m_fileHandle;
    std::weak_ptr<ParserSubscriber> m_subscriber;
    std::atomic<bool> m_isLogFilePresent{false};
    std::atomic<bool> m_monitoringCanStart{false};
};

} // namespace vestril::app

#pragma once

#include "Application/Monitoring/LineExpression.h"
#include "Application/Monitoring/SystemMonitor.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentObserver.h"
#include "Platform/Dispatch/SerialQueue.h"

#include <QUuid>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

class LogFileReader;

// Follows one installer log: whatever is appended is cut into lines, newest first, and each line
// tested on the parser's own queue against one expression per state; every matching state is
// reported to the subscriber with the matched text. Each line is decoded on its own, an ill-formed
// sequence becoming U+FFFD. Lines without the literal text every expression needs are passed
// over unread. A log that does not exist yet is opened when its presence variable turns "true"
// (when the parser observes presence).
class Parser : public SystemMonitor, public ContentObserver, public std::enable_shared_from_this<Parser> {
public:
    static constexpr std::chrono::milliseconds defaultCheckInterval{250};

    static std::shared_ptr<Parser> make(std::string logFilePath, bool observesLogFilePresence,
                                        ContentManager& store,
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

    // One read of new data: announced, split, reversed, decoded, queued.
    void parse(const std::string& data);
    // One line tested against every expression.
    void parse(std::string_view line);

    // Lines waiting on the parser's queue beyond this many blocks hold the reading back.
    static constexpr std::size_t maximumQueuedBlocks = 4;

    // The presence variable of the parser's log.
    void contentDidChange(const std::string& name, const std::optional<std::string>& oldValue,
                          const std::string& newValue) override;
    // The variable this parser listens to, none for installers without a presence check.
    std::optional<std::string> presenceVariable() const;

private:
    Parser(std::string logFilePath, ContentManager& store, std::chrono::milliseconds checkInterval);

    class Backlog;
    std::shared_ptr<ParserSubscriber> subscriber() const;
    void beginRead();
    // Queues the lines of the block (in the file's order) that may match, newest first; false
    // when the older lines of this read need not be read.
    bool parseBlock(std::string_view block);
    std::vector<std::string> candidateLines(std::string_view block) const;

    QUuid m_identifier = QUuid::createUuid();
    Content m_contentVariables;
    std::map<InstallationState, LineExpression> m_regexes;
    // The literal texts that find every line that may match; none to look at every line.
    std::vector<std::string> m_scanLiterals;
    bool m_readsEveryLine = false;
    std::string m_logFilePath;
    std::chrono::milliseconds m_checkInterval;
    std::shared_ptr<platform::SerialQueue> m_updateDelegateQueue;
    std::shared_ptr<Backlog> m_backlog;
    mutable std::mutex m_mutex;
    std::unique_ptr<LogFileReader> m_fileHandle;
    std::weak_ptr<ParserSubscriber> m_subscriber;
    std::atomic<bool> m_isLogFilePresent{false};
    std::atomic<bool> m_monitoringCanStart{false};
    // Reads begun by the reader, and announced to the subscriber on the queue.
    std::atomic<std::uint64_t> m_readsBegun{0};
    std::atomic<std::uint64_t> m_readsAnnounced{0};
};

} // namespace vestril::app

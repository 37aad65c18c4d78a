/*
 * Follows a log and reports the states whose expressions match its lines. The reader calls
 * beginRead() and then parseBlock(), which picks the candidate lines and queues them; the serial
 * queue matches them and tells the subscriber, while the backlog holds the reader back if the
 * queue falls behind. The mutex guards the subscriber and the file handle, and the flags and read
 * counters are atomic. The expressions and scan literals have no lock, so setupRegexes() has to be
 * finished before startMonitoring().
 */
#include "Application/Monitoring/Parser.h"

#include "Application/Core/Domain.h"
#include "Application/Logging/Log.h"
#include "Application/Monitoring/LogFileReader.h"
#include "Foundation/Utf8.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>

namespace vestril::app {

// The blocks of lines queued and not yet handled, so that reading a large log never runs far
// ahead of the queue.
class Parser::Backlog {
public:
    // Called before the block is queued, so that the matching done() cannot take the unsigned
    // count below zero.
    void add() {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }
    void done() {
        {
            std::lock_guard lock(m_mutex);
            --m_count;
        }
        m_drained.notify_all();
    }
    // Returns once fewer than limit blocks are pending or abandon() is true. With a limit of 4,
    // three pending blocks pass and a fourth waits. The timeout is needed because a stop changes a
    // flag without notifying the condition variable, so abandon() has to be asked again from time
    // to time.
    template <typename Abandon> void waitBelow(std::size_t limit, Abandon abandon) {
        std::unique_lock lock(m_mutex);
        while (m_count >= limit && !abandon())
            m_drained.wait_for(lock, std::chrono::milliseconds(10));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_drained;
    std::size_t m_count = 0;
};

namespace {
// The longest text that every one of the texts holds.
std::string longestCommonText(const std::vector<std::string>& texts) {
    // The list must not be empty, since the minimum is dereferenced. Common text has to fit in the
    // shortest entry, so its substrings are tried from the longest down and the first one held by
    // all is the answer: "install" and "Installed" give "nstall", because the seven-letter
    // candidate and "instal" both fail on the capital.
    const auto& shortest = *std::ranges::min_element(texts, {}, &std::string::size);
    for (auto length = shortest.size(); length > 0; --length) {
        for (std::size_t start = 0; start + length <= shortest.size(); ++start) {
            const auto candidate = shortest.substr(start, length);
            if (std::ranges::all_of(
                    texts, [&](const auto& text) { return text.find(candidate) != std::string::npos; }))
                return candidate;
        }
    }
    return {};
}
} // namespace

std::shared_ptr<Parser> Parser::make(std::string logFilePath, bool observesLogFilePresence,
                                     ContentManager& store, std::chrono::milliseconds checkInterval) {
    // The constructor is private, which rules out make_shared. The shared_ptr must exist before
    // anything calls weak_from_this(), hence a factory rather than work in the constructor.
    std::shared_ptr<Parser> parser(new Parser(std::move(logFilePath), store, checkInterval));
    if (observesLogFilePresence) {
        parser->m_contentVariables.setObserver(parser);
        parser->m_contentVariables.subscribe();
    }
    return parser;
}

Parser::Parser(std::string logFilePath, ContentManager& store, std::chrono::milliseconds checkInterval)
    : m_contentVariables(store), m_logFilePath(std::move(logFilePath)), m_checkInterval(checkInterval),
      m_updateDelegateQueue(std::make_shared<platform::SerialQueue>(Domain::bundleIdentifier() + ".Parser",
                                                                    platform::QualityOfService::background)),
      m_backlog(std::make_shared<Backlog>()) {
    std::error_code error;
    // With an error_code, a path that cannot be examined counts as absent instead of throwing.
    m_isLogFilePresent = !m_logFilePath.empty() && std::filesystem::exists(m_logFilePath, error);
}

Parser::~Parser() {
    std::unique_ptr<LogFileReader> reader;
    {
        std::lock_guard lock(m_mutex);
        reader = std::move(m_fileHandle);
    }
    reader.reset();
    // Released by one of its own line operations: the queue ends on another thread once that
    // operation is over, since a queue cannot wait for itself.
    if (m_updateDelegateQueue->isCurrent())
        std::thread([queue = std::move(m_updateDelegateQueue)] {}).detach();
}

void Parser::setSubscriber(std::weak_ptr<ParserSubscriber> subscriber) {
    std::lock_guard lock(m_mutex);
    m_subscriber = std::move(subscriber);
}

// The strong pointer keeps the subscriber alive while the caller uses it; null means that none was
// set or that it is gone.
std::shared_ptr<ParserSubscriber> Parser::subscriber() const {
    std::lock_guard lock(m_mutex);
    return m_subscriber.lock();
}

void Parser::setupRegexes() {
    const auto delegate = subscriber();
    // Without a subscriber there are no expressions and no literals, and candidateLines() then
    // finds nothing in a block.
    if (!delegate)
        return;
    for (const auto state : allInstallationStates) {
        if (auto regex = delegate->regex(state))
            m_regexes.insert_or_assign(state, LineExpression(std::move(*regex)));
    }
    m_scanLiterals.clear();
    m_readsEveryLine = false;
    for (const auto& [state, expression] : m_regexes) {
        const auto& literal = expression.scanLiteral();
        // An expression without a required literal might match any line, so a single one is enough
        // to make candidateLines() visit them all.
        m_readsEveryLine |= literal.empty();
        if (!literal.empty() && std::ranges::find(m_scanLiterals, literal) == m_scanLiterals.end())
            m_scanLiterals.push_back(literal);
    }
    // One pass over a block rather than one per expression, when the literals share enough text
    // ("nstall" for Jamf's three).
    if (m_scanLiterals.size() > 1) {
        const auto shared = longestCommonText(m_scanLiterals);
        // A line that holds one of the literals also holds their shared text, so the replacement
        // loses no line. Below four bytes the separate literals stay, as so short a text would
        // turn up in many unrelated lines.
        if (shared.size() >= 4)
            m_scanLiterals = {shared};
    }
}

void Parser::startMonitoring() {
    // Set before the log is opened: parseBlock() returns false while this is off, which would tell
    // the reader to stop at its first block.
    m_monitoringCanStart = true;
    if (m_isLogFilePresent)
        retrieveFileHandle();
}

void Parser::stopMonitoring() {
    // Cleared first, so that queued work stops at its next line and a reader held in waitBelow()
    // gives up at its next check, about 10 ms later at most.
    m_monitoringCanStart = false;
    std::unique_ptr<LogFileReader> reader;
    {
        std::lock_guard lock(m_mutex);
        // Moved out under the lock but destroyed after it: parseBlock() takes the same mutex
        // through subscriber(), so a delivery in progress could not finish if the reader were
        // destroyed with the mutex held.
        reader = std::move(m_fileHandle);
    }
    reader.reset();
    // Lines still waiting are dropped, and one being handled is over when this returns: nothing
    // reported by this parser changes a monitor after it was stopped.
    if (!m_updateDelegateQueue->isCurrent())
        m_updateDelegateQueue->sync([] {});
}

bool Parser::hasFileHandle() const {
    std::lock_guard lock(m_mutex);
    return m_fileHandle != nullptr;
}

void Parser::retrieveFileHandle() {
    std::string error;
    std::weak_ptr<Parser> weakSelf = weak_from_this();
    // The parser owns the reader, so these callbacks hold the parser weakly; a strong pointer
    // would form a cycle that keeps both alive. Once the parser is gone, the second callback
    // answers false, meaning that older lines are not wanted.
    LogFileReader::Delivery delivery{[weakSelf] {
                                         if (const auto parser = weakSelf.lock())
                                             parser->beginRead();
                                     },
                                     [weakSelf](std::string_view lines) {
                                         const auto parser = weakSelf.lock();
                                         return parser && parser->parseBlock(lines);
                                     }};
    auto reader = LogFileReader::open(m_logFilePath, std::move(delivery), m_checkInterval, error);
    if (!reader) {
        log().warning("Can't init the file handle from " + m_logFilePath + " to read log file: " + error);
        return;
    }
    // Declared outside the locked block so that a replaced reader is destroyed after the mutex is
    // released.
    std::unique_ptr<LogFileReader> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_fileHandle, std::move(reader));
    }
}

// Treats the data as a whole read of its own. The matching happens on the queue, so reports may
// still be outstanding when this returns.
void Parser::parse(const std::string& data) {
    beginRead();
    parseBlock(data);
}

void Parser::beginRead() {
    // On the queue, in order with the lines: a read that begins while the lines of the one before
    // are still being handled must not reset what those lines are about to report.
    const auto read = ++m_readsBegun;
    std::weak_ptr<Parser> weakSelf = weak_from_this();
    m_updateDelegateQueue->async([weakSelf, read] {
        const auto parser = weakSelf.lock();
        if (!parser)
            return;
        if (const auto delegate = parser->subscriber())
            delegate->willParseNewLines();
        // Stored after the subscriber has been told, so equal counters mean that its answers
        // concern the current read. If read 2 begins while lines of read 1 are still queued, the
        // counters stand at 2 and 1, and parseBlock() does not ask whether older lines matter.
        parser->m_readsAnnounced = read;
    });
}

std::vector<std::string> Parser::candidateLines(std::string_view block) const {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    const auto lineAround = [&](std::size_t at) {
        // Searches the bytes before the hit for the newline that precedes it. In "ab\ncd" a hit at
        // 4 finds the newline at 2, so the line begins at 3; no newline follows, so it ends at the
        // block's size, 5.
        const auto* before = static_cast<const char*>(::memrchr(block.data(), '\n', at));
        const std::size_t begin = before ? static_cast<std::size_t>(before - block.data()) + 1 : 0;
        const auto end = std::min(block.find('\n', at), block.size());
        return std::pair{begin, end};
    };
    if (m_readsEveryLine) {
        // Walks back from the end of the block. For "a\nb" the ranges are 2 to 3 and then 0 to 1,
        // since moving the end to begin - 1 leaves the newline out. A trailing newline gives an
        // empty range, which is dropped below.
        for (std::size_t end = block.size();;) {
            const auto* before = static_cast<const char*>(::memrchr(block.data(), '\n', end));
            const std::size_t begin = before ? static_cast<std::size_t>(before - block.data()) + 1 : 0;
            ranges.emplace_back(begin, end);
            if (!before)
                break;
            end = begin - 1;
        }
    } else {
        for (const auto& literal : m_scanLiterals) {
            for (std::size_t from = 0; from < block.size();) {
                const auto* hit = static_cast<const char*>(
                    ::memmem(block.data() + from, block.size() - from, literal.data(), literal.size()));
                if (!hit)
                    break;
                const auto line = lineAround(static_cast<std::size_t>(hit - block.data()));
                ranges.push_back(line);
                // One hit is enough for a line, so the search resumes after its newline. On the
                // last line this goes past the block's size and ends the loop.
                from = line.second + 1;
            }
        }
        // Descending offsets put the newest line first. Sorting also brings equal ranges together,
        // as unique() needs: a line that holds two literals was found once for each.
        std::ranges::sort(ranges, std::greater<>());
        ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    }
    std::vector<std::string> lines;
    for (const auto& [begin, end] : ranges) {
        const auto line = block.substr(begin, end - begin);
        // The literals are ASCII, which no decoding changes: a line without them is left as it is.
        const bool mayMatch =
            std::ranges::any_of(m_regexes, [&](const auto& entry) { return entry.second.mayMatch(line); });
        // A hit on the shared text does not prove that a full literal is there, so the line is
        // tested again before the cost of copying and decoding it.
        if (end > begin && mayMatch)
            lines.push_back(withReplacementCharacters(line));
    }
    return lines;
}

bool Parser::parseBlock(std::string_view block) {
    auto lines = candidateLines(block);
    if (!lines.empty()) {
        m_backlog->add();
        std::weak_ptr<Parser> weakSelf = weak_from_this();
        // The backlog is captured on its own, so done() can be called even when the parser no
        // longer exists. For the same reason the loop is left with break and not return; a missed
        // done() would leave the count too high and stall the reader.
        m_updateDelegateQueue->async([weakSelf, lines = std::move(lines), backlog = m_backlog] {
            for (const auto& line : lines) {
                // Locked again for each line, so the parser is not held for the whole block. If
                // this pointer turns out to be the last owner, the parser is destroyed on its own
                // queue, the case its destructor provides for.
                const auto parser = weakSelf.lock();
                if (!parser || !parser->m_monitoringCanStart)
                    break;
                const auto delegate = parser->subscriber();
                if (delegate && !delegate->lineMayChangeAMonitor(line))
                    continue;
                // The explicit string_view picks the overload for one line. Passing the string
                // itself would choose the other overload and queue the line as a new read.
                parser->parse(std::string_view(line));
            }
            backlog->done();
        });
        // Blocks the delivering thread, not the queue, until the backlog has shrunk or monitoring
        // is stopped.
        m_backlog->waitBelow(maximumQueuedBlocks, [this] { return !m_monitoringCanStart; });
    }
    // What the subscriber knows belongs to this read only once the queue has announced it; until
    // then the older lines are read on.
    const auto delegate = subscriber();
    return m_monitoringCanStart &&
           !(delegate && m_readsAnnounced == m_readsBegun && delegate->olderLinesChangeNothing());
}

void Parser::parse(std::string_view line) {
    bool gaveUp = false;
    // The loop does not stop at the first match, so one line can report several states, in the
    // order of the map's keys.
    for (const auto& [state, expression] : m_regexes) {
        const auto match = expression.firstMatch(line);
        // An empty outer optional means that the engine gave up, an empty inner one that the line
        // does not match. Giving up on one expression leaves the others to be tried, and the
        // warning is logged once per line.
        if (!match) {
            gaveUp = true;
            continue;
        }
        if (!*match)
            continue;
        if (const auto delegate = subscriber())
            delegate->systemMonitor(*this, state, (*match)->text);
    }
    if (gaveUp)
        log().warning("Gave up matching a line of " + std::to_string(line.size()) + " bytes of " +
                      m_logFilePath + ": the regular expression engine took too long on it.");
}

std::optional<std::string> Parser::presenceVariable() const {
    const auto delegate = subscriber();
    if (!delegate)
        return std::nullopt;
    using AppInstaller = config::MonitorAppInstaller;
    // A subscriber without an installer is treated like the system installer, which has no
    // presence variable.
    switch (delegate->installer().value_or(AppInstaller::system)) {
    case AppInstaller::jamf:
        return "IS_JAMF_LOG_FILE_PRESENT";
    case AppInstaller::intune:
        return "IS_INTUNE_LOG_FILE_PRESENT";
    case AppInstaller::airWatch:
        // AirWatch has two logs, and the state this parser looks for decides which one it follows.
        // With no state, or with a failed installation, there is no variable.
        if (specificStateToLookFor == InstallationState::installing)
            return "IS_AIRWATCH_MANAGEDSOFTWAREUPDATE_LOG_FILE_PRESENT";
        if (specificStateToLookFor == InstallationState::installed ||
            specificStateToLookFor == InstallationState::notInstalled)
            return "IS_AIRWATCH_INSTALL_LOG_FILE_PRESENT";
        return std::nullopt;
    case AppInstaller::system:
    case AppInstaller::managed:
        return std::nullopt;
    }
    return std::nullopt;
}

void Parser::contentDidChange(const std::string& name, const std::optional<std::string>&,
                              const std::string& newValue) {
    const auto variable = presenceVariable();
    if (!variable || name != *variable)
        return;
    if (newValue == "true") {
        m_isLogFilePresent = true;
        // Before monitoring starts, the flag alone is kept, and startMonitoring() opens the log
        // later.
        if (m_monitoringCanStart)
            retrieveFileHandle();
    } else if (newValue == "false") {
        // An open reader stays in place; a later "true" opens a new one that replaces it. Values
        // other than "true" and "false" are ignored.
        m_isLogFilePresent = false;
    }
}

} // namespace vestril::app

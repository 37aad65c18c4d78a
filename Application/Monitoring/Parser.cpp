#include "Application/Monitoring/Parser.h"

#include "Application/Core/Domain.h"
#include "Application/Logging/Log.h"
#include "Application/Monitoring/LogFileReader.h"
#include "Foundation/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <ranges>
#include <vector>

namespace vestril::app {

std::shared_ptr<Parser> Parser::make(std::string logFilePath, bool observesLogFilePresence,
                                     ContentManager& store, std::chrono::milliseconds checkInterval) {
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
                                                                    platform::QualityOfService::background)) {
    std::error_code error;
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

void Parser::setupRegexes() {
    std::shared_ptr<ParserSubscriber> subscriber;
    {
        std::lock_guard lock(m_mutex);
        subscriber = m_subscriber.lock();
    }
    if (!subscriber)
        return;
    for (const auto state : allInstallationStates) {
        if (auto regex = subscriber->regex(state))
            m_regexes.insert_or_assign(state, std::move(*regex));
    }
}

void Parser::startMonitoring() {
    m_monitoringCanStart = true;
    if (m_isLogFilePresent)
        retrieveFileHandle();
}

void Parser::stopMonitoring() {
    m_monitoringCanStart = false;
    std::unique_ptr<LogFileReader> reader;
    {
        std::lock_guard lock(m_mutex);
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
    auto reader = LogFileReader::open(
        m_logFilePath,
        [weakSelf](const std::string& data) {
            if (const auto parser = weakSelf.lock())
                parser->parse(data);
        },
        m_checkInterval, error);
    if (!reader) {
        log().warning("Can't init the file handle from " + m_logFilePath + " to read log file: " + error);
        return;
    }
    std::unique_ptr<LogFileReader> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_fileHandle, std::move(reader));
    }
}

void Parser::parse(const std::string& data) {
    if (!isValidUtf8(data))
        return;
    std::vector<std::string> lines;
    // Not std::views::split: clang 14 cannot compile it over libstdc++ 12 (the fuzz build).
    for (std::size_t start = 0; start < data.size();) {
        const std::size_t end = std::min(data.find('\n', start), data.size());
        if (end > start)
            lines.emplace_back(data, start, end - start);
        start = end + 1;
    }
    std::ranges::reverse(lines);
    std::shared_ptr<ParserSubscriber> subscriber;
    {
        std::lock_guard lock(m_mutex);
        subscriber = m_subscriber.lock();
    }
    if (subscriber)
        subscriber->willParseNewLines();
    std::weak_ptr<Parser> weakSelf = weak_from_this();
    for (auto& line : lines) {
        m_updateDelegateQueue->async([weakSelf, line = std::move(line)] {
            if (const auto parser = weakSelf.lock(); parser && parser->m_monitoringCanStart)
                parser->parse(std::string_view(line));
        });
    }
}

void Parser::parse(std::string_view line) {
    for (const auto& [state, regex] : m_regexes) {
        const auto match = regex.firstMatch(line);
        if (!match || !*match)
            continue;
        std::shared_ptr<ParserSubscriber> subscriber;
        {
            std::lock_guard lock(m_mutex);
            subscriber = m_subscriber.lock();
        }
        if (subscriber)
            subscriber->systemMonitor(*this, state, (*match)->text);
    }
}

std::optional<std::string> Parser::presenceVariable() const {
    std::shared_ptr<ParserSubscriber> subscriber;
    {
        std::lock_guard lock(m_mutex);
        subscriber = m_subscriber.lock();
    }
    if (!subscriber)
        return std::nullopt;
    using Installer = config::MonitorAppInstaller;
    switch (subscriber->installer().value_or(Installer::system)) {
    case Installer::jamf:
        return "IS_JAMF_LOG_FILE_PRESENT";
    case Installer::intune:
        return "IS_INTUNE_LOG_FILE_PRESENT";
    case Installer::airWatch:
        if (specificStateToLookFor == InstallationState::installing)
            return "IS_AIRWATCH_MANAGEDSOFTWAREUPDATE_LOG_FILE_PRESENT";
        if (specificStateToLookFor == InstallationState::installed ||
            specificStateToLookFor == InstallationState::notInstalled)
            return "IS_AIRWATCH_INSTALL_LOG_FILE_PRESENT";
        return std::nullopt;
    case Installer::system:
    case Installer::managed:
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
        if (m_monitoringCanStart)
            retrieveFileHandle();
    } else if (newValue == "false") {
        m_isLogFilePresent = false;
    }
}

} // namespace vestril::app

/*
 * Sets the starting level words, which LineFormat::render picks by indexOf(level), so their order
 * matters.
 */
#include "Platform/Logging/LogDestination.h"

namespace vestril::platform {

LogDestination::LogDestination() : m_levelWords{"VERBOSE", "DEBUG", "INFO", "WARNING", "ERROR"} {}

LogDestination::~LogDestination() = default;

} // namespace vestril::platform

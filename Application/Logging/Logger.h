#pragma once

#include "Application/Logging/LogSubject.h"

#include <string_view>

namespace vestril::app {

// The subject functions most of the application logs through: the subject's emoji, a blank and
// the message, at the function's level.
struct Logger {
    Logger() = delete;

    static void info(LogSubject subject, std::string_view message);
    static void warning(LogSubject subject, std::string_view message);
    static void error(LogSubject subject, std::string_view message);

    // A warning without emoji, for a variable whose value refers to other variables where that is
    // not allowed.
    static void registeredVariableUsesOtherVariables(std::string_view variable, std::string_view path);
};

} // namespace vestril::app

/*
 * Puts the subject's emoji before a message and passes the text to whatever facility log() gives
 * at that moment, so a scoped replacement receives these messages too.
 */
#include "Application/Logging/Logger.h"

#include "Application/Logging/Log.h"

#include <string>

namespace vestril::app {

namespace {

// Copies both views into one owned string; an empty message still leaves the emoji and the blank.
std::string withEmoji(LogSubject subject, std::string_view message) {
    std::string text(emoji(subject));
    text += ' ';
    text += message;
    return text;
}

} // namespace

void Logger::info(LogSubject subject, std::string_view message) {
    log().info(withEmoji(subject, message));
}

void Logger::warning(LogSubject subject, std::string_view message) {
    log().warning(withEmoji(subject, message));
}

void Logger::error(LogSubject subject, std::string_view message) {
    log().error(withEmoji(subject, message));
}

void Logger::registeredVariableUsesOtherVariables(std::string_view variable, std::string_view path) {
    log().warning("The value of the variable '" + std::string(variable) + "' at '" + std::string(path) +
                  "' uses other variables, which is not allowed outside of 'General.Variables'.");
}

} // namespace vestril::app

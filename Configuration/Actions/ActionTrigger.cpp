#include "Configuration/Actions/ActionTrigger.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace vestril::config {

namespace {

// The length of the line terminator at `position` (LF, VT, FF, CR, NEL, LS, PS), or 0.
std::size_t lineTerminatorLength(std::string_view text, std::size_t position) {
    const auto byte = static_cast<unsigned char>(text[position]);
    if (byte >= 0x0a && byte <= 0x0d) {
        return 1;
    }
    if (byte == 0xc2 && position + 1 < text.size() &&
        static_cast<unsigned char>(text[position + 1]) == 0x85) {
        return 2;
    }
    if (byte == 0xe2 && position + 2 < text.size() &&
        static_cast<unsigned char>(text[position + 1]) == 0x80) {
        const auto last = static_cast<unsigned char>(text[position + 2]);
        if (last == 0xa8 || last == 0xa9) {
            return 3;
        }
    }
    return 0;
}

// The parameter of the first "Keyword(" in the text that a ")" follows on the same line: what
// follows that "Keyword(", up to the last ")" of its line, never empty. Lines end at the line
// terminators, as "." stops at them in a regular expression; every other character, whatever its
// length in bytes, may stand in the parameter. One pass over the text.
std::optional<std::string> parameterOf(std::string_view keyword, std::string_view text) {
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = lineStart;
        std::size_t terminator = 0;
        while (lineEnd < text.size() && (terminator = lineTerminatorLength(text, lineEnd)) == 0) {
            ++lineEnd;
        }
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const std::size_t lastClose = line.rfind(')');
        if (lastClose != std::string_view::npos) {
            // The first opening whose parameter reaches a ")" of this line; a keyword that
            // starts on an earlier line cannot end its opening on this one.
            for (std::size_t at = line.find(keyword); at != std::string_view::npos;
                 at = line.find(keyword, at + 1)) {
                const std::size_t parameterStart = at + keyword.size();
                if (lastClose > parameterStart) {
                    return std::string(line.substr(parameterStart, lastClose - parameterStart));
                }
            }
        }
        if (lineEnd == text.size()) {
            break;
        }
        lineStart = lineEnd + terminator;
    }
    return std::nullopt;
}

} // namespace

ActionTrigger ActionTrigger::fromString(std::string_view text, const std::string& codingPath) {
    if (text == "Launch") {
        return ActionTrigger(Launch{});
    }
    if (text == "Termination") {
        return ActionTrigger(Termination{});
    }
    if (text == "NextButtonClick") {
        return ActionTrigger(NextButtonClick{});
    }
    if (text == "PreviousButtonClick") {
        return ActionTrigger(PreviousButtonClick{});
    }
    if (auto trigger = parameterizedTrigger(text, codingPath)) {
        return std::move(*trigger);
    }
    throw ConfigurationError::wrongValue("Trigger", codingPath);
}

std::optional<ActionTrigger> ActionTrigger::parameterizedTrigger(std::string_view text,
                                                                 const std::string& codingPath) {
    if (auto name = parameterOf("Update(", text)) {
        return ActionTrigger(VariableUpdate{std::move(*name)});
    }
    if (auto pattern = parameterOf("AppLaunch(", text)) {
        if (auto expression = RegularExpression::compile(*pattern)) {
            return ActionTrigger(AppLaunch{std::move(*expression)});
        }
        throw ConfigurationError::invalidRegex(std::move(*pattern), codingPath);
    }
    if (auto name = parameterOf("Custom(", text)) {
        return ActionTrigger(Custom{std::move(*name)});
    }
    if (auto interval = parameterOf("Every(", text)) {
        return ActionTrigger(EverySecond{std::move(*interval)});
    }
    return std::nullopt;
}

std::string ActionTrigger::description() const {
    struct Describe {
        std::string operator()(const Launch&) const { return "Launch"; }
        std::string operator()(const Termination&) const { return "Termination"; }
        std::string operator()(const PreviousButtonClick&) const { return "PreviousButtonClick"; }
        std::string operator()(const NextButtonClick&) const { return "NextButtonClick"; }
        std::string operator()(const VariableUpdate& update) const { return "Update(" + update.name + ")"; }
        std::string operator()(const AppLaunch& launch) const {
            return "AppLaunch(" + launch.expression.pattern() + ")";
        }
        std::string operator()(const EverySecond& every) const { return "Every(" + every.interval + ")"; }
        std::string operator()(const Custom& custom) const { return "Custom(" + custom.name + ")"; }
    };
    return std::visit(Describe{}, m_case);
}

ActionTrigger ActionTrigger::decode(const Decoder& decoder) {
    const SingleValueDecodingContainer container = decoder.singleValueContainer();
    const auto text = container.decodeWithTypeMessage<std::string>();
    return fromString(text, container.codingPathText());
}

PlistValue ActionTrigger::encode(const ActionTrigger& trigger, const Encoder&) {
    return PlistValue(trigger.description());
}

} // namespace vestril::config

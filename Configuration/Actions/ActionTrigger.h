#pragma once

#include "Configuration/Coding/CodingTrait.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Coding/RegularExpression.h"
#include "Foundation/PlistValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vestril::config {

class Decoder;
class Encoder;

// The event that starts a triggered action set, written in the file as one text: "Launch",
// "Termination", "PreviousButtonClick", "NextButtonClick", or a keyword with its parameter in
// parentheses: "Update(NAME)", "AppLaunch(pattern)", "Every(seconds)", "Custom(NAME)".
class ActionTrigger {
public:
    struct Launch {
        friend bool operator==(const Launch&, const Launch&) = default;
    };
    struct Termination {
        friend bool operator==(const Termination&, const Termination&) = default;
    };
    struct PreviousButtonClick {
        friend bool operator==(const PreviousButtonClick&, const PreviousButtonClick&) = default;
    };
    struct NextButtonClick {
        friend bool operator==(const NextButtonClick&, const NextButtonClick&) = default;
    };
    // The value of the named variable changed.
    struct VariableUpdate {
        std::string name;
        friend bool operator==(const VariableUpdate&, const VariableUpdate&) = default;
    };
    // An application whose bundle identifier matches the expression as a whole was launched.
    struct AppLaunch {
        RegularExpression expression;
        friend bool operator==(const AppLaunch&, const AppLaunch&) = default;
    };
    // Repeatedly; the interval is kept as written ("5" and "5.0" are different triggers) and read
    // as a number of seconds by the action-set manager.
    struct EverySecond {
        std::string interval;
        friend bool operator==(const EverySecond&, const EverySecond&) = default;
    };
    // The custom trigger of that name was fired.
    struct Custom {
        std::string name;
        friend bool operator==(const Custom&, const Custom&) = default;
    };

    using Case = std::variant<Launch, Termination, PreviousButtonClick, NextButtonClick, VariableUpdate,
                              AppLaunch, EverySecond, Custom>;

    ActionTrigger(Case triggerCase) : m_case(std::move(triggerCase)) {}

    const Case& triggerCase() const { return m_case; }
    // The payload when the trigger is of case C, else null.
    template <class C> const C* as() const { return std::get_if<C>(&m_case); }

    // Parses a trigger text; `codingPath` is the path text of the value, which the failures name:
    // `wrongValue` for key "Trigger" when the text fits no form, `invalidRegex` when an
    // application-launch pattern does not compile.
    static ActionTrigger fromString(std::string_view text, const std::string& codingPath);

    // The second stage of the parse: the trigger with a parameter that the text holds, or none.
    // The keyword may stand anywhere in the text; the four forms are tried as update,
    // application launch, custom, interval, and the first that matches decides. Throws only
    // `invalidRegex`.
    static std::optional<ActionTrigger> parameterizedTrigger(std::string_view text,
                                                             const std::string& codingPath);

    // The text form: the keyword and, for a parameterised trigger, its parameter in parentheses.
    std::string description() const;

    // Read from one text; a value that is no text fails with `decodingError` at the value's path
    // expecting "string". Written back as its text form.
    static ActionTrigger decode(const Decoder& decoder);
    static PlistValue encode(const ActionTrigger& trigger, const Encoder& encoder);

    static std::string plistTypeDescription() { return std::string(actionTriggerTypeDescription); }

    // Same case and equal payloads: texts exactly, expressions by their pattern.
    friend bool operator==(const ActionTrigger&, const ActionTrigger&) = default;

private:
    Case m_case;
};

} // namespace vestril::config

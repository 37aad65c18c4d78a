/*
 * Turns a trigger's text into a typed case and back. Decoding reads one string and passes it to
 * fromString, which compares it with the bare keywords before parameterizedTrigger searches it for
 * a keyword with a parameter. Encoding writes description(), which puts the parameter back between
 * its parentheses. The compiled patterns are shared by all calls.
 */
#include "Configuration/Actions/ActionTrigger.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"

#include <array>
#include <utility>

namespace vestril::config {

namespace {

// The parameterised forms, in the order they are tried.
enum class ParameterForm { update, appLaunch, custom, interval };

// Compiled once, on first use, and only read afterwards; a pattern that failed to compile
// matches nothing.
const std::optional<RegularExpression>& formPattern(ParameterForm form) {
    // The order must follow ParameterForm, whose value is the index. The lookarounds keep the
    // keyword and the outer parentheses out of the match, and the greedy .+ runs to the last
    // closing parenthesis: "Update(a(b))" gives "a(b)", while "Update()" gives no match.
    static const std::array<std::optional<RegularExpression>, 4> patterns{
        RegularExpression::compile(R"((?<=Update\().+(?=\)))"),
        RegularExpression::compile(R"((?<=AppLaunch\().+(?=\)))"),
        RegularExpression::compile(R"((?<=Custom\().+(?=\)))"),
        RegularExpression::compile(R"((?<=Every\().+(?=\)))")};
    return patterns[static_cast<std::size_t>(form)];
}

// The first match of the form's pattern anywhere in the text.
std::optional<std::string> firstMatch(ParameterForm form, std::string_view text) {
    const auto& pattern = formPattern(form);
    if (!pattern) {
        return std::nullopt;
    }
    // A search that gave up finds nothing, as no match does.
    const auto match = pattern->regex().firstMatch(text);
    if (!match || !*match) {
        return std::nullopt;
    }
    return (*match)->text;
}

} // namespace

ActionTrigger ActionTrigger::fromString(std::string_view text, const std::string& codingPath) {
    // The bare keywords must match exactly, case included: "launch" passes all four comparisons
    // and goes on to the patterns.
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
    // Being tried first, this form wins when a text fits several: "Update(Custom(x))" is an update
    // of the name "Custom(x)", not a custom trigger.
    if (auto name = firstMatch(ParameterForm::update, text)) {
        return ActionTrigger(VariableUpdate{std::move(*name)});
    }
    if (auto pattern = firstMatch(ParameterForm::appLaunch, text)) {
        // A pattern that does not compile ends the parse instead of letting the later forms try:
        // "AppLaunch([)" yields "[" and throws.
        if (auto expression = RegularExpression::compile(*pattern)) {
            return ActionTrigger(AppLaunch{std::move(*expression)});
        }
        throw ConfigurationError::invalidRegex(std::move(*pattern), codingPath);
    }
    if (auto name = firstMatch(ParameterForm::custom, text)) {
        return ActionTrigger(Custom{std::move(*name)});
    }
    // The interval stays text, so "Every(5.0)" holds "5.0" and is written back unchanged.
    if (auto interval = firstMatch(ParameterForm::interval, text)) {
        return ActionTrigger(EverySecond{std::move(*interval)});
    }
    return std::nullopt;
}

// Text around a parameterised form is not kept by the parse: "on Update(a) now" comes back as
// "Update(a)". The visitor needs an overload for each case, so a new case without one does not
// compile.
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

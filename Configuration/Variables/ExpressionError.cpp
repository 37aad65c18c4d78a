/*
 * Builds the errors of the variable checks and renders their messages. A factory packs its
 * arguments into one payload of the variant, and the constructor keeps that payload and describes
 * it once, so later reads of the message cost no formatting. Names in a set go through setText(),
 * which quotes and escapes them; the other payloads enter the message as they stand.
 */
#include "Configuration/Variables/ExpressionError.h"

#include <type_traits>

namespace vestril::config {

namespace {

// Merges the lambdas of describe() into one visitor: the using declaration puts their call
// operators into one overload set, so the payload type picks the lambda. A new case without a
// handler fails to compile.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

char hexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 0xFU];
}

// One name in double quotation marks; quotation marks, apostrophes, backslashes and control
// characters escaped so that the list stays readable whatever the names hold.
std::string quotedName(const std::string& name) {
    std::string quoted = "\"";
    for (std::size_t index = 0; index < name.size(); ++index) {
        // Unsigned, since plain char may be signed: byte 0xC2 would then be negative, count as
        // less than 0x20 and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(name[index]);
        switch (byte) {
        case '"':
            quoted += "\\\"";
            continue;
        case '\'':
            quoted += "\\'";
            continue;
        case '\\':
            quoted += "\\\\";
            continue;
        case '\0':
            quoted += "\\0";
            continue;
        case '\n':
            quoted += "\\n";
            continue;
        case '\r':
            quoted += "\\r";
            continue;
        case '\t':
            quoted += "\\t";
            continue;
        default:
            break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            quoted += "\\u{";
            quoted += hexDigit(byte >> 4U);
            quoted += hexDigit(byte);
            quoted += '}';
            continue;
        }
        // The C1 controls U+0080...U+009F are the UTF-8 pairs C2 80...C2 9F.
        if (byte == 0xC2 && index + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[index + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                quoted += "\\u{";
                quoted += hexDigit(next >> 4U);
                quoted += hexDigit(next);
                quoted += '}';
                ++index;
                continue;
            }
        }
        // Bytes of other multi-byte UTF-8 characters are copied unchanged, one at a time.
        quoted += static_cast<char>(byte);
    }
    quoted += '"';
    return quoted;
}

} // namespace

// The message is described from m_case, as errorCase has been moved from by then; this relies on
// m_case being declared before m_message.
ExpressionError::ExpressionError(Case errorCase)
    : m_case(std::move(errorCase)), m_message(describe(m_case)) {}

ExpressionError ExpressionError::ownDefinition(std::string name) {
    return ExpressionError(OwnDefinition{std::move(name)});
}

ExpressionError ExpressionError::circularReference(std::string name, std::vector<std::string> originPath) {
    return ExpressionError(CircularReference{std::move(name), std::move(originPath)});
}

ExpressionError ExpressionError::undefinedVariable(std::string variable, std::string expression) {
    return ExpressionError(UndefinedVariable{std::move(variable), std::move(expression)});
}

ExpressionError ExpressionError::undefinedVariableAtPath(std::string codingPath,
                                                         std::string errorDescription) {
    return ExpressionError(UndefinedVariableAtPath{std::move(codingPath), std::move(errorDescription)});
}

ExpressionError ExpressionError::undefined(std::set<std::string> variables, std::string at) {
    return ExpressionError(Undefined{std::move(variables), std::move(at)});
}

// The set yields its names sorted, so equal sets give equal text; an empty set gives [].
std::string ExpressionError::setText(const std::set<std::string>& names) {
    std::string text = "[";
    bool first = true;
    for (const std::string& name : names) {
        if (!first)
            text += ", ";
        first = false;
        text += quotedName(name);
    }
    text += ']';
    return text;
}

std::string ExpressionError::describe(const Case& errorCase) {
    return std::visit(
        Overloaded{
            [](const OwnDefinition& error) {
                return "Variable '" + error.name + "' used within its own initial value.";
            },
            [](const CircularReference& error) {
                std::string traceback;
                // The path is joined in the order given: a, b, a reads 'a → b → a', and an empty
                // path leaves nothing between the quotes.
                for (std::size_t index = 0; index < error.originPath.size(); ++index) {
                    if (index > 0)
                        traceback += " \u2192 ";
                    traceback += error.originPath[index];
                }
                return "Circular reference involving " + error.name + ". Traceback: '" + traceback + "'.";
            },
            [](const UndefinedVariable& error) {
                return "Use of undefined variable '" + error.variable + "' in condition [ " +
                       error.expression + " ].";
            },
            [](const UndefinedVariableAtPath& error) {
                return "Undefined variable in expression at '" + error.codingPath + "'. " +
                       error.errorDescription;
            },
            [](const Undefined& error) {
                return "Undefined variable(s) " + setText(error.variables) + " in expression at " + error.at;
            },
        },
        errorCase);
}

} // namespace vestril::config

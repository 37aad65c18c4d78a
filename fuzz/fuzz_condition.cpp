// Arbitrary bytes as a condition: read it, write it back, evaluate it against a few variables.
// Nothing may crash or hang, and a text form that reads back must describe the same condition.
//
// Run for a bounded time:
//   cmake --preset fuzz -B build/fuzz && cmake --build build/fuzz --target fuzz_condition
//   build/fuzz/fuzz/fuzz_condition -max_total_time=60
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Conditions/ConditionPlan.h"
#include "Configuration/Conditions/ConditionSources.h"
#include "Configuration/Conditions/ParsedCondition.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vestril;
using namespace vestril::config;

class FuzzVariables : public VariableSource {
public:
    VariableTable table;
    VariableTable variables() const override { return table; }
};

class FuzzNamedConditions : public NamedConditionSource {
public:
    std::vector<NamedCondition> conditions;
    std::vector<NamedCondition> namedConditions() const override { return conditions; }
};

// Values that reach every coercion and operator: numbers, Booleans, texts, lists, patterns.
constexpr std::array<std::string_view, 10> sampleValues{
    "42", "-1.5", "0x1p3", "true", "false", "word", "caf\xC3\xA9", "cafe\xCC\x81", "a, b\\,c", "(a|b)*"};

bool rereadsAlike(const ParsedCondition& condition) {
    // Texts with a single quote and malformed chainings have no faithful text form.
    for (const auto& element : condition.elements()) {
        if (element.kind() == ConditionElement::Kind::text &&
            element.textValue().find('\'') != std::string::npos) {
            return true;
        }
    }
    try {
        ConditionPlan::of(condition.elements());
    } catch (const ConditionError&) {
        return true;
    }
    const std::string form = condition.text();
    try {
        return ParsedCondition::parse(form).text() == form;
    } catch (const ConditionError&) {
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<ParsedCondition> condition;
    try {
        condition = ParsedCondition::parse(text);
    } catch (const ConditionError&) {
        return 0;
    }
    if (!rereadsAlike(*condition)) {
        std::abort();
    }

    FuzzVariables variables;
    const std::size_t seed = std::hash<std::string_view>{}(text);
    for (const auto& name : condition->variables()) {
        const std::size_t pick = (seed ^ std::hash<std::string>{}(name)) % (sampleValues.size() + 1);
        if (pick < sampleValues.size()) {
            variables.table[name] = std::string(sampleValues[pick]);
        }
    }
    FuzzNamedConditions named;
    named.conditions.push_back({"SELF", *condition});
    try {
        condition->evaluate(variables.table);
    } catch (const ConditionError&) {
    }
    try {
        condition->evaluate(variables, named);
    } catch (const ConditionError&) {
    }
    return 0;
}

// Arbitrary bytes as a text and a variables map: names, filling of the text, of an address and
// of a list, and the checks and expansion over the map taken as named variables. Nothing may
// crash or hang, self-referencing maps included, and the scanner must find what the
// placeholder pattern finds.
//
// Input: the text, then NUL-separated names and values (name, value, name, value...).
//
// Run for a bounded time:
//   cmake --preset fuzz && cmake --build build/fuzz --target fuzz_placeholders
//   build/fuzz/fuzz/fuzz_placeholders -max_total_time=60 -dict=fuzz/fuzz_placeholders.dict
//       build/fuzz/corpus fuzz/corpus/fuzz_placeholders
#include "Configuration/Coding/RegularExpression.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Expressions.h"
#include "Configuration/Variables/Placeholders.h"
#include "Configuration/Variables/Populatable.h"
#include "Foundation/Url.h"
#include "Foundation/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vestril;
using namespace vestril::config;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// The scanner's placeholders are well formed, in order, and those of the placeholder pattern.
void checkScanner(const std::string& text) {
    const std::vector<PlaceholderRange> ranges = findPlaceholders(text);
    std::size_t previousEnd = 0;
    std::vector<std::string> scanned;
    for (const PlaceholderRange& range : ranges) {
        check(range.begin >= previousEnd && range.end <= text.size() && range.end >= range.begin + 3);
        const std::string_view placeholder =
            std::string_view(text).substr(range.begin, range.end - range.begin);
        check(placeholder.starts_with("${") && placeholder.ends_with('}'));
        check(placeholder.substr(2, placeholder.size() - 3).find('}') == std::string_view::npos);
        scanned.emplace_back(placeholder);
        previousEnd = range.end;
    }
    if (!isValidUtf8(text))
        return;
    // A placeholder is never empty, so each search starts where the last match ended.
    std::vector<std::string> matched;
    std::size_t from = 0;
    while (true) {
        const auto match = placeholderPattern().regex().firstMatch(text, from);
        check(match.has_value());
        if (!*match)
            break;
        matched.push_back((*match)->text);
        from = (*match)->end;
    }
    check(matched == scanned);
}

template <class Operation> void allowingFillFailures(Operation operation) {
    try {
        operation();
    } catch (const ExpressionError& error) {
        check(error.as<ExpressionError::UndefinedVariable>() != nullptr);
    } catch (const std::length_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t separator = input.find('\0', start);
        pieces.emplace_back(input.substr(start, separator == std::string_view::npos ? std::string_view::npos
                                                                                    : separator - start));
        if (separator == std::string_view::npos)
            break;
        start = separator + 1;
    }
    const std::string& text = pieces.front();
    VariableValues values;
    for (std::size_t index = 1; index + 1 < pieces.size(); index += 2)
        values.insert_or_assign(pieces[index], pieces[index + 1]);

    checkScanner(text);
    const std::set<std::string> names = populatableVariables(text);
    allowingFillFailures([&] {
        const std::string filled = populated(text, values);
        check(!names.empty() || filled == text);
    });

    if (const std::optional<Url> address = Url::parse(text)) {
        populatableVariables(*address);
        allowingFillFailures([&] { populated(*address, values); });
    }

    std::vector<std::string> texts;
    for (const auto& [name, value] : values)
        texts.push_back(value);
    populatableVariables(texts);
    allowingFillFailures([&] { populated(texts, values); });

    const ExpressionModels models = expressionModels(values);
    try {
        checkVariables(text, models, {});
    } catch (const ExpressionError& error) {
        check(error.as<ExpressionError::UndefinedVariable>() != nullptr);
    }
    for (const std::string& name : resolvedVariables(text, models))
        check(!models.contains(name));
    return 0;
}

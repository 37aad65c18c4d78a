// Arbitrary bytes as a path and an XML answer: the path reader must neither crash nor hang, must
// give the same result twice, and a path read successfully must read the same with a "->" after it.
//
// Input: the path, a NUL, then the answer. Without a NUL the whole input is the path, read in a
// small fixed answer.
#include "RequestManagers/PathReader.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace vestril::api;
using vestril::fuzz::check;

constexpr std::string_view fixedAnswer =
    R"(<answer version="2"><items><item id="a1"><tag>x</tag><tag>y</tag></item><item>  </item></items>)"
    R"(<name><![CDATA[The <name>]]></name><empty/><n>42</n></answer>)";

std::optional<std::string> valueAt(std::string_view path, const AnswerDocument& answer) {
    const auto value = readValue(path, answer);
    if (!value) {
        check(!value.error().description().empty());
        return std::nullopt;
    }
    return *value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t separator = input.find('\0');
    const std::string_view path = input.substr(0, separator);
    const std::string_view document =
        separator == std::string_view::npos ? fixedAnswer : input.substr(separator + 1);

    const std::optional<AnswerDocument> answer = AnswerDocument::xml(document);
    if (!answer)
        return 0;
    check(!answer->isJSON());
    const std::optional<std::string> value = valueAt(path, *answer);
    check(valueAt(path, *answer) == value);
    if (value && !path.empty() && !path.ends_with("->"))
        check(valueAt(std::string(path) + "->", *answer) == value);
    return 0;
}

// Arbitrary bytes as a path and an XML answer (see PathReaderFuzzing.h for the checks and the input).
#include "fuzz/PathReaderFuzzing.h"

namespace {

constexpr std::string_view fixedAnswer =
    R"(<answer version="2"><items><item id="a1"><tag>x</tag><tag>y</tag></item><item>  </item></items>)"
    R"(<name><![CDATA[The <name>]]></name><empty/><n>42</n></answer>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vestril::fuzz::fuzzPathReader(data, size, fixedAnswer, [](std::string_view document) {
        auto answer = vestril::api::AnswerDocument::xml(document);
        vestril::fuzz::check(!answer || !answer->isJSON());
        return answer;
    });
}

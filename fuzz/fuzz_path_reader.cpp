// Arbitrary bytes as a path and a JSON answer (see PathReaderFuzzing.h for the checks and the input).
//
// Run for a bounded time:
//   cmake --preset fuzz && cmake --build build/fuzz --target fuzz_path_reader
//   build/fuzz/fuzz/fuzz_path_reader -max_total_time=60 build/fuzz/corpus fuzz/corpus/fuzz_path_reader
#include "fuzz/PathReaderFuzzing.h"

namespace {

constexpr std::string_view fixedAnswer =
    R"({"items":[{"id":"a1","tags":["x","y"]},{"id":2.5}],"a->b":"arrow","a":{"b":null},"n":42,"t":true})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vestril::fuzz::fuzzPathReader(data, size, fixedAnswer, [](std::string_view document) {
        return vestril::api::AnswerDocument::json(document);
    });
}

// Arbitrary bytes as the answers a video component reads: a Vimeo player configuration (JSON) and
// a YouTube page (HTML around the player's JSON). The configuration gives either a video with at
// least one stream or an error, once; the page gives stream addresses, each once.
#include "Application/Components/Media/VimeoVideoExtractor.h"
#include "Application/Components/Media/YouTubeStreamExtractor.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vestril::app;
    using vestril::fuzz::check;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    int calls = 0;
    VimeoVideoExtractor::handleAnswer(
        std::string(bytes), [&](std::optional<VimeoVideo> video, std::optional<VimeoExtractionError> error) {
            ++calls;
            check(video.has_value() != error.has_value());
            if (video)
                check(!video->videoURL.empty());
            else
                check(!error->localizedDescription().empty());
        });
    check(calls == 1);

    std::set<std::string> seen;
    for (const YouTubeStream& stream : liveStreamsInPage(bytes))
        check(seen.insert(stream.url.absoluteString()).second);
    return 0;
}

/*
 * Reduces the three outcomes of a regex match (yes, no, gave up) to yes or no, remembering the
 * patterns that gave up so that each is logged once.
 */
#include "Application/Extensions/RegexMatching.h"

#include "Application/Logging/Log.h"

#include <mutex>
#include <set>
#include <string>

namespace vestril::app {

bool matchesEntirely(const Regex& expression, std::string_view text) {
    if (const auto matches = expression.matchesEntirely(text)) {
        return *matches;
    }
    static std::mutex mutex;
    static std::set<std::string> patternsThatGaveUp;
    bool isFirstTime = false;
    {
        // Held for the insertion alone, so threads do not queue behind the logging; the insertion
        // itself tells whether the pattern is new.
        std::lock_guard lock(mutex);
        isFirstTime = patternsThatGaveUp.insert(expression.pattern()).second;
    }
    if (isFirstTime) {
        log().warning("The regular expression '" + expression.pattern() +
                      "' took too long to match and is taken as not matching");
    }
    return false;
}

} // namespace vestril::app

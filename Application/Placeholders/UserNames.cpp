/*
 * Splits a full name at blanks and takes its outer words; a single word serves as both first and
 * last name.
 */
#include "Application/Placeholders/UserNames.h"

namespace vestril::app {

std::vector<std::string> nameWords(std::string_view fullName) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= fullName.size()) {
        // Clamping npos to the size lets the last word end there; start then passes the size and
        // ends the loop.
        const std::size_t end = std::min(fullName.find(' ', start), fullName.size());
        if (end > start) {
            words.emplace_back(fullName.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

UserNames UserNames::of(std::string fullName) {
    const std::vector<std::string> words = nameWords(fullName);
    UserNames names{std::move(fullName), "USER_FIRST_NAME", "USER_LAST_NAME"};
    if (!words.empty()) {
        names.firstName = words.front();
        names.lastName = words.back();
    }
    return names;
}

} // namespace vestril::app

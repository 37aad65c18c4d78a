#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// The words of a full name: the pieces between blanks (U+0020 only), empty pieces dropped.
std::vector<std::string> nameWords(std::string_view fullName);

// A full name and its first and last words.
struct UserNames {
    std::string fullName;
    std::string firstName;
    std::string lastName;

    // The first and last words, "USER_FIRST_NAME" and "USER_LAST_NAME" when there is none.
    static UserNames of(std::string fullName);

    friend bool operator==(const UserNames&, const UserNames&) = default;
};

} // namespace vestril::app

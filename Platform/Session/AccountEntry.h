#pragma once

#include <cerrno>
#include <cstddef>
#include <optional>
#include <vector>

namespace vestril::platform {

// Calls a reentrant look-up of the account database (getpwnam_r, getgrgid_r...) with a buffer that
// grows until the entry fits, up to 1 MiB; none when there is no such entry or the look-up fails.
template <class Entry, class Lookup>
std::optional<Entry> findAccountEntry(std::vector<char>& buffer, Lookup lookup) {
    buffer.resize(1024);
    while (true) {
        Entry entry{};
        Entry* found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < std::size_t{1024 * 1024}) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr) {
            return std::nullopt;
        }
        return entry;
    }
}

} // namespace vestril::platform

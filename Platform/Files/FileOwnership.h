#pragma once

#include "Foundation/BoundedFile.h"
#include "Foundation/Result.h"

#include <filesystem>
#include <sys/types.h>

namespace vestril::platform {

// Who owns a file and what its mode allows.
struct FileOwnership {
    uid_t owner = 0;
    gid_t group = 0;
    // The permission bits with the set-user-ID, set-group-ID and sticky bits (mode & 07777).
    mode_t permissions = 0;

    friend bool operator==(const FileOwnership&, const FileOwnership&) = default;
};

// Opens a file for reading without following a link at its last component (a link fails with
// ELOOP), without blocking on a FIFO and without becoming the controlling terminal. Fails with
// errno.
Result<BoundedFile, int> openWithoutFollowingLinks(const std::filesystem::path& path);

// The ownership of an open file. Fails with errno.
Result<FileOwnership, int> ownershipOf(int descriptor);

// The ownership of the item at the path itself: a link's own, not its target's. Fails with errno.
Result<FileOwnership, int> ownershipOfItem(const std::filesystem::path& path);

} // namespace vestril::platform

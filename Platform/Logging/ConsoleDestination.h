#pragma once

#include "Platform/Logging/QueuedDestination.h"

#include <cstdio>

namespace vestril::platform {

// Writes each line to a stream, standard output unless told otherwise, plain: no colours.
class ConsoleDestination final : public QueuedDestination {
public:
    explicit ConsoleDestination(std::FILE* stream = stdout);
};

} // namespace vestril::platform

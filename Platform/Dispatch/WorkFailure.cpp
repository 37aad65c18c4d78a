/*
 * Rethrows the captured exception to learn its type, as an exception pointer cannot be inspected
 * directly; one not derived from std::exception keeps the default text.
 */
#include "Platform/Dispatch/WorkFailure.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace vestril::platform {

void reportUncaughtWorkFailure(std::string_view queueLabel, std::exception_ptr failure) {
    std::string what = "an unknown exception";
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception& exception) {
        what = exception.what();
    } catch (...) {
    }
    // The length is passed because a string view need not end in a null.
    std::fprintf(stderr, "Work on the queue \"%.*s\" threw: %s\n", static_cast<int>(queueLabel.size()),
                 queueLabel.data(), what.c_str());
}

} // namespace vestril::platform

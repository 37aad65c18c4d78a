#include "tools/confcheck/ConfigurationFile.h"

#include <exception>
#include <new>
#include <ostream>
#include <string>

namespace vestril::confcheck {

DecodedFile decodeFileArgument(std::string_view option, const Arguments& arguments, std::ostream& out,
                               std::ostream& err) {
    if (arguments.size() != 1) {
        const std::string command = option.empty() ? std::string("the checker") : std::string(option);
        return {std::nullopt, usageError(err, command + " takes exactly one FILE")};
    }
    try {
        return {config::Configuration::retrieve(arguments.front()), exitSuccess};
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        out << failure.what() << "\n";
        return {std::nullopt, exitFailure};
    }
}

} // namespace vestril::confcheck

/*
 * Answers with the log lines not yet taken, as a JSON array of strings. Taking them removes them,
 * so the next call gives only newer lines.
 */
#include "tools/ui-driver/Commands.h"

#include <nlohmann/json.hpp>

namespace vestril::uidriver {

std::string runLog(Driver& driver, const std::string& arguments) {
    expectNoArguments("log", arguments);
    return nlohmann::json(driver.takeLogLines())
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace vestril::uidriver

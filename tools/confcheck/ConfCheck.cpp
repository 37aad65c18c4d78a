/*
 * Turns a command line into one call of a table entry and returns that entry's exit code. The
 * first argument is compared with the help options, then with the table's options; one without a
 * leading dash that matches nothing goes to the entry with the empty option. The usage text is
 * built from the same table and goes to the output stream on request, but to the error stream
 * after a wrong command line.
 */
#include "tools/confcheck/ConfCheck.h"

#include "tools/UsageRows.h"

#include <algorithm>
#include <ostream>

namespace vestril::confcheck {

std::string usage() {
    std::string text = "usage: vestril-confcheck COMMAND [ARGUMENTS]\n"
                       "\n"
                       "Checks pieces of a Vestril configuration, for the team's tests and reviews.\n"
                       "\n"
                       "Commands:\n";
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (const auto& command : commands()) {
        std::string left(command.option);
        if (!command.argumentsHelp.empty()) {
            // The blank is added only after an option: "--url" and "TEXT" give "--url TEXT", while
            // the empty option gives just "FILE".
            left += (left.empty() ? "" : " ") + std::string(command.argumentsHelp);
        }
        rows.emplace_back(left, command.summary);
    }
    rows.emplace_back("--help", "show this help");
    return text + tools::usageRows(rows);
}

int usageError(std::ostream& err, std::string_view problem) {
    err << "vestril-confcheck: " << problem << "\n\n" << usage();
    return exitUsage;
}

int run(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        return usageError(err, "no command given");
    }
    const std::string& option = arguments.front();
    if (option == "--help" || option == "-h") {
        out << usage();
        return exitSuccess;
    }
    for (const auto& command : commands()) {
        if (command.option == option) {
            return command.run(Arguments(arguments.begin() + 1, arguments.end()), out, err);
        }
    }
    // A first argument that is no option goes, with the others, to the command without one.
    for (const auto& command : commands()) {
        // A mistyped option such as --evl starts with a dash, so it is reported as unknown and not
        // opened as a file.
        if (command.option.empty() && !option.starts_with("-")) {
            return command.run(arguments, out, err);
        }
    }
    return usageError(err, "unknown command '" + option + "'");
}

} // namespace vestril::confcheck

/*
 * Decodes the file and lists the variables registered during loading, one line for each name and
 * path.
 */
#include "tools/confcheck/Commands.h"
#include "tools/confcheck/ConfigurationFile.h"

#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Variables/ExpressionsBook.h"

#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace vestril::confcheck {

int runDeclared(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    const DecodedFile decoded = decodeFileArgument("--declared", arguments, out, err);
    if (!decoded.configuration) {
        return decoded.exitCode;
    }
    // The set does the sorting, by name and then by path, and drops repeated pairs. A name
    // declared at two paths keeps two lines.
    std::set<std::pair<std::string, std::string>> records;
    for (const auto& record : decoded.configuration->variables().registeredExpressions()) {
        records.emplace(record.expression, record.codingPath);
    }
    for (const auto& [name, path] : records) {
        out << name << "\t" << path << "\n";
    }
    return exitSuccess;
}

} // namespace vestril::confcheck

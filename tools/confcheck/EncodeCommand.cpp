/*
 * Decodes the file and writes the decoded sections out again as a property list. A file that fails
 * to decode gives no XML, only the decoder's failure text and exit code.
 */
#include "tools/confcheck/Commands.h"
#include "tools/confcheck/ConfigurationFile.h"

#include "Configuration/Coding/Encoder.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/PlistWriter.h"

#include <ostream>

namespace vestril::confcheck {

int runEncode(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    const DecodedFile decoded = decodeFileArgument("--encode", arguments, out, err);
    if (decoded.configuration) {
        out << PlistWriter::toXml(config::encodeValue(decoded.configuration->configuration()));
    }
    return decoded.exitCode;
}

} // namespace vestril::confcheck

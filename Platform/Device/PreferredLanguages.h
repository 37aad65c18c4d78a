#pragma once

#include <string>
#include <vector>

namespace vestril::platform {

// The user's languages, most preferred first, as BCP 47 tags ("fr-FR", "en"): from LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG, as the locale reads them.
std::vector<std::string> preferredLanguages();

} // namespace vestril::platform

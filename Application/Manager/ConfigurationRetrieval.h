#pragma once

#include "Application/Manager/ConfigurationProblem.h"
#include "Foundation/Result.h"

#include <filesystem>
#include <memory>

namespace vestril::config {
class LoadedConfiguration;
}

namespace vestril::platform {
class AccountDatabase;
}

namespace vestril::app {

using CheckedConfiguration = Result<std::shared_ptr<const config::LoadedConfiguration>, ConfigurationProblem>;

// The configuration in the file, when its owner and permissions allow it. The file is opened once,
// without following a link; the owner, group and mode checked are those of the opened file, and
// the bytes decoded are read from it, so the file cannot be swapped in between. A link, or an item
// that cannot be opened, is judged by its own owner and mode. Logs each step.
CheckedConfiguration retrieveCheckedConfiguration(const std::filesystem::path& file,
                                                  const platform::AccountDatabase& accounts);

} // namespace vestril::app

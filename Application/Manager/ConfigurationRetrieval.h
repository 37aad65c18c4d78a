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

// The configuration file read and decoded on a worker, ahead of its retrieval, while the application's
// objects are made. The next retrieval that reads the very same bytes takes that decode rather than
// decoding them again; one that reads other bytes decodes them itself. Nothing is logged or checked
// ahead: the retrieval still opens the file, checks it and logs each step. One at a time, for as long
// as it lives; it waits for its worker when it goes.
class ConfigurationDecodeAhead {
public:
    explicit ConfigurationDecodeAhead(const std::filesystem::path& file);
    ~ConfigurationDecodeAhead();
    ConfigurationDecodeAhead(const ConfigurationDecodeAhead&) = delete;
    ConfigurationDecodeAhead& operator=(const ConfigurationDecodeAhead&) = delete;

    // Whether a retrieval took the decode.
    bool taken() const;

    // The worker's bytes and what they decode to, once it is done.
    struct Work;

private:
    std::unique_ptr<Work> m_work;
};

} // namespace vestril::app

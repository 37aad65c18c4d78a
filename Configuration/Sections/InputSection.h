#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// The root's "Input": the format and place of the file the users' inputs are saved to. Without a
// path the application uses its own default place and name. An "Input" dictionary must give the
// format; the default section (no "Input" key) writes JSON.
struct InputSection : KeysCodableItem<InputSection> {
    using FileFormat = InputFileFormat;

    static std::string simpleTypeName() { return "InputSection"; }
    static ConfigCodingKey sectionKey() { return "Input"; }

    // clang-format off
    //  field                           key           default           requirement
    Key<FileFormat> fileFormat          {this, "FileFormat", FileFormat::JSON, required};
    Key<std::optional<std::string>> filePath{this, "FilePath", std::nullopt, optional};
    // clang-format on
};

} // namespace vestril::config

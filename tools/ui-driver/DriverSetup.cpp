#include "tools/ui-driver/DriverSetup.h"

#include "Application/UI/ModeAdaptiveView.h"
#include "Application/Variables/ConfigurationVariables.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <QWidget>

#include <cstdlib>
#include <filesystem>

namespace vestril::uidriver {

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            return {options, {}};
        }
        const bool takesValue = argument == "-c" || argument == "--display";
        if (!takesValue) {
            return {std::nullopt, "unknown argument '" + argument + "'"};
        }
        if (index + 1 >= arguments.size() || arguments[index + 1].empty()) {
            return {std::nullopt, argument + " needs a value"};
        }
        const std::string& value = arguments[++index];
        if (argument == "-c") {
            options.configurationPath = value;
        } else {
            options.display = value;
        }
    }
    if (options.configurationPath.empty()) {
        return {std::nullopt, "no configuration given (-c FILE)"};
    }
    return {options, {}};
}

void choosePlatform(const Options& options) {
    if (options.display) {
        ::setenv("DISPLAY", options.display->c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else if (!std::getenv("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

std::optional<std::string> loadConfiguration(const std::string& path) {
    auto loaded = config::loadConfiguration(std::filesystem::path(path));
    if (!loaded) {
        return loaded.error().description();
    }
    app::ContentManager& store = app::ContentManager::shared();
    app::CurrentConfiguration& current = app::CurrentConfiguration::shared();
    current.setFillers({std::make_shared<app::PlaceholderPlugin>(store)});
    current.replace(*loaded);
    app::registerConfigurationVariables(**loaded, store);
    return std::nullopt;
}

std::unique_ptr<QWidget> makeRootWindow() {
    auto root = std::make_unique<app::ModeAdaptiveView>();
    root->setObjectName(QStringLiteral("root"));
    root->setWindowTitle(QStringLiteral("Vestril"));
    if (const auto snapshot = app::CurrentConfiguration::shared().snapshot()) {
        const auto& size = snapshot->configuration().window.minimumSize->rawValue();
        root->resize(static_cast<int>(size.width->rawValue()), static_cast<int>(size.height->rawValue()));
    }
    return root;
}

} // namespace vestril::uidriver

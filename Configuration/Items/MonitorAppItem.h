#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/MonitorItemProtocol.h"
#include "Configuration/Keys/VariableKeyWrapper.h"
#include "Foundation/Url.h"

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// A monitored application, whose installation state the installer named by "Installer" reports.
// Its name declares the variable in which that state is published (when "GenerateVariable" is
// true; the name is declared either way, so conditions may use it).
struct MonitorAppItem : MonitorKind<MonitorAppItem> {
    using Installer = MonitorAppInstaller;

    static std::string simpleTypeName() { return "App"; }

    // The name upper-cased independently of the locale, every blank replaced by "_", then
    // "_INSTALLATION_STATE": one name.
    static std::vector<std::string> installationStateVariableName(const std::string& name) {
        return config::installationStateVariableName(name);
    }

    // The name the installers' logs and the Applications folder know ("<Name>.app").
    KeyField<VariableKeyWrapper<std::string>> name{this, "Name", "", required, installationStateVariableName};
    // The identifier under which the Intune agent's log names the application.
    Key<std::optional<std::string>> policyID{this, "PolicyID", std::nullopt, optional};
    // The package identifier, by which a monitor update may name the application instead.
    Key<std::optional<std::string>> packageIdentifier{this, "Identifier", std::nullopt, optional};
    Key<std::optional<std::string>> displayName{this, "DisplayName", std::nullopt, optional};
    Key<std::optional<std::string>> detail{this, "Detail", std::nullopt, optional};
    Key<std::optional<Url>> iconURL{this, "IconURL", std::nullopt, optional};
    // Must be given although it has a default.
    Key<Installer> installer{this, "Installer", Installer::system, required};
    Key<bool> generateVariable{this, "GenerateVariable", false, optional};
    Key<bool> isMandatory{this, "IsMandatory", true, optional};
};

} // namespace vestril::config

#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <string>

namespace vestril::config {

// Plays a sound known to the system by its name, or else a sound file.
struct PlaySoundAction : ActionKind<PlaySoundAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(PlaySoundAction);

    static std::string simpleTypeName() { return "PlaySound"; }

    Key<std::string> soundNameOrFilePath{this, "SoundNameOrFilePath", "", required};
};

} // namespace vestril::config

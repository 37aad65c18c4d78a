#pragma once

#include "Application/Extensions/Sound.h"

namespace vestril::app {

// Plays through QtMultimedia (its GStreamer backend) on the main thread, one player per sound. A
// player goes away when its sound has ended or failed, or after a while in any case: without a
// sound device the end may never be reported.
class MediaSoundOutput final : public SoundOutput {
public:
    static MediaSoundOutput& shared();

    void play(const LoadedSound& sound) override;

    // How many players are still around; for tests.
    int activePlayers() const;

private:
    MediaSoundOutput() = default;
};

} // namespace vestril::app

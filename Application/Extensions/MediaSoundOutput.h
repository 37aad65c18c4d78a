#pragma once

#include "Application/Extensions/Sound.h"

namespace vestril::app {

// Plays through QtMultimedia (its GStreamer backend) on the main thread, one player per sound. A
// player goes away when its sound has ended or failed, or after a while in any case: without a
// sound device the end may never be reported. The players belong to the process, not to the output,
// which holds nothing: any output plays on the system's sound device, and may go at once.
class MediaSoundOutput final : public SoundOutput {
public:
    void play(const LoadedSound& sound) override;

    // How many players of the process are still around; for tests.
    static int activePlayers();
};

} // namespace vestril::app

// The module's entry: registers the output's player.
extern "C" void vestril_sound_output_register();

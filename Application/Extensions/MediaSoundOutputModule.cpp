// The sound output's module: loaded with the first sound, it registers the player of the system's
// sound device with the application.
#include "Application/Extensions/MediaSoundOutput.h"

extern "C" void vestril_sound_output_register() {
    using namespace vestril::app;
    registerSoundPlayer([](const LoadedSound& sound) { MediaSoundOutput().play(sound); });
}

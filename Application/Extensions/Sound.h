#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// A sound ready to be played: its bytes, or, for a sound on another machine, its address (streamed
// when played).
struct LoadedSound {
    // Where it was found: a resource, a file path or an address.
    QString origin;
    QByteArray data;
    QUrl remoteAddress;
};

// What plays loaded sounds. Playing returns at once; nothing waits for a sound to end.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const LoadedSound& sound) = 0;
};

// What the system's sound device plays through: MediaSoundOutput, from a module of its own loaded with
// the first sound, so that a start that plays none never maps Qt Multimedia and its decoders. A
// program that links the output in (the tests) registers it itself and never loads the module.
using SoundPlayer = void (*)(const LoadedSound& sound);
void registerSoundPlayer(SoundPlayer player);

// Where sound names are looked up: the sounds the application ships, then the freedesktop sound
// theme.
struct SoundLibrary {
    QString bundledFolder = QStringLiteral(":/vestril/Sounds");
    std::vector<std::filesystem::path> themeFolders;

    // The theme's folders under the user's and the system's data folders (XDG_DATA_HOME, then
    // XDG_DATA_DIRS).
    static SoundLibrary system();

    // A name (no "/") in the library; else the file at the path; else the address, when the text
    // reads as one: a file address is read like a path, an http or https address is streamed. Only
    // what holds a known sound format (WAVE, Ogg, FLAC, MP3, AIFF) counts as a sound.
    std::optional<LoadedSound> load(std::string_view soundNameOrFilePath) const;
};

// Told of a played sound's completion: once, right after it started, with true.
using SoundDelegate = std::function<void(bool success)>;

// Plays the named sound, the file or the address ("Hero" for the empty text). Without a sound, logs
// "Unable to read the termination sound at " and the text, does not tell the delegate, and gives
// false.
bool playSound(std::string_view soundNameOrFilePath, const SoundDelegate& delegate = {});
bool playSound(std::string_view soundNameOrFilePath, const SoundDelegate& delegate, SoundOutput& output,
               const SoundLibrary& library);

} // namespace vestril::app

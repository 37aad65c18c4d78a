/*
 * Resolves a text to a sound and hands it to an output. playSound asks a SoundLibrary to load the
 * text, which tries bundled sounds, theme sounds, a file and an address in that order and stops at
 * the first match; a local sound arrives as bytes, a remote one only as its address.
 * SystemSoundOutput then passes it to the registered player, first loading the module that
 * registers one if there is none yet. That player is shared by all threads through an atomic
 * pointer.
 */
#include "Application/Extensions/Sound.h"

#include "Application/Extensions/LoadableModules.h"
#include "Application/Logging/Log.h"
#include "Foundation/Url.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace vestril::app {

namespace {

std::atomic<SoundPlayer> registeredPlayer{nullptr};

// The player of the system's sound device, its module loaded on the first sound (from any thread);
// null, logged once, when it cannot be loaded.
SoundPlayer systemSoundPlayer() {
    // The acquire pairs with the release in registerSoundPlayer. A player registered beforehand is
    // found here, and the module is then not loaded.
    if (SoundPlayer player = registeredPlayer.load(std::memory_order_acquire)) {
        return player;
    }
    static std::once_flag loading;
    // Threads that arrive during the load wait for it to finish. A failed load counts as done too,
    // so it is neither tried nor logged again, and the load below keeps giving null unless a
    // player is registered some other way.
    std::call_once(loading, [] { loadAndRegisterApplicationModule("sound-output", "sound output"); });
    return registeredPlayer.load(std::memory_order_acquire);
}

// Plays on the system's sound device through the module's player.
class SystemSoundOutput final : public SoundOutput {
public:
    void play(const LoadedSound& sound) override {
        if (SoundPlayer player = systemSoundPlayer()) {
            player(sound);
        }
    }
};

// Far beyond any sound worth playing; a bound against reading a huge file whole.
constexpr qint64 maximumSoundSize = qint64{64} * 1024 * 1024;

// Judges by the leading bytes, not the file extension. The container formats need two marks:
// "RIFF" alone is not enough without "WAVE" at offset 8, so such data has at least 12 bytes. Data
// too short for a mark does not match it.
bool holdsSound(const QByteArray& data) {
    const auto startsWith = [&data](std::string_view text, qsizetype offset = 0) {
        return data.size() >= offset + static_cast<qsizetype>(text.size()) &&
               data.mid(offset, static_cast<qsizetype>(text.size())) ==
                   QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    };
    // An MPEG frame starts with eleven set bits: the bytes FF FB pass, since FB & E0 is E0, while
    // FF 1B fails. The size test comes first so that neither byte is read out of bounds.
    const bool mpegFrame = data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
                           (static_cast<unsigned char>(data[1]) & 0xE0) == 0xE0;
    return (startsWith("RIFF") && startsWith("WAVE", 8)) || startsWith("OggS") || startsWith("fLaC") ||
           startsWith("ID3") || mpegFrame ||
           (startsWith("FORM") && (startsWith("AIFF", 8) || startsWith("AIFC", 8)));
}

// The whole file, when it is a regular file (not a pipe or a device) holding a sound.
std::optional<LoadedSound> loadFile(const QString& path) {
    const QFileInfo info(path);
    // Checked before opening, because opening a pipe could already block. A file of exactly the
    // maximum size is still accepted.
    if (!info.isFile() || info.size() > maximumSoundSize) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The read is bounded as well, since the file may have grown after its size was taken.
    QByteArray data = file.read(maximumSoundSize);
    if (!holdsSound(data)) {
        return std::nullopt;
    }
    return LoadedSound{path, std::move(data), {}};
}

// Nothing is fetched here: an http or https address counts as a sound without its format, or even
// its existence, being checked. A file address goes through loadFile and its checks.
std::optional<LoadedSound> loadAddress(std::string_view text) {
    const auto address = Url::parse(text);
    if (!address || !address->hasScheme()) {
        return std::nullopt;
    }
    if (address->isFileUrl()) {
        return loadFile(QString::fromStdString(address->path()));
    }
    const QUrl remote(QString::fromStdString(address->absoluteString()), QUrl::StrictMode);
    if (!remote.isValid() ||
        (remote.scheme() != QStringLiteral("http") && remote.scheme() != QStringLiteral("https"))) {
        return std::nullopt;
    }
    return LoadedSound{remote.toString(), {}, remote};
}

std::vector<std::filesystem::path> dataFolders() {
    std::vector<std::filesystem::path> folders;
    // A relative XDG_DATA_HOME is treated like an unset one and falls back to the folder under
    // HOME; if that is not absolute either, there is no user folder.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/') {
        folders.emplace_back(dataHome);
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        folders.push_back(std::filesystem::path(home) / ".local" / "share");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list =
        dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    // Empty and relative entries are dropped: "/a::b:/c" gives /a and /c.
    while (!list.empty()) {
        const auto separator = list.find(':');
        const std::string_view folder = list.substr(0, separator);
        if (!folder.empty() && folder.front() == '/') {
            folders.emplace_back(folder);
        }
        list = separator == std::string_view::npos ? std::string_view() : list.substr(separator + 1);
    }
    return folders;
}

} // namespace

SoundLibrary SoundLibrary::system() {
    SoundLibrary library;
    for (const auto& folder : dataFolders()) {
        library.themeFolders.push_back(folder / "sounds" / "freedesktop" / "stereo");
    }
    return library;
}

// For "Bell" this tries Bell.wav among the bundled sounds, then Bell.oga, Bell.ogg and Bell.wav in
// each theme folder, then a file "Bell" in the working directory, then an address. An earlier
// folder wins over a preferred extension in a later one.
std::optional<LoadedSound> SoundLibrary::load(std::string_view soundNameOrFilePath) const {
    const QString text =
        QString::fromUtf8(soundNameOrFilePath.data(), static_cast<qsizetype>(soundNameOrFilePath.size()));
    // A text with a slash is a path or an address, and skipping the lookup keeps it from reaching
    // outside the library's folders.
    if (!text.isEmpty() && !text.contains(QLatin1Char('/'))) {
        if (auto bundled = loadFile(bundledFolder + QLatin1Char('/') + text + QStringLiteral(".wav"))) {
            return bundled;
        }
        for (const auto& folder : themeFolders) {
            for (const char* extension : {".oga", ".ogg", ".wav"}) {
                const auto path = folder / (std::string(soundNameOrFilePath) + extension);
                if (auto themed = loadFile(QString::fromStdString(path.string()))) {
                    return themed;
                }
            }
        }
    }
    if (!text.isEmpty()) {
        if (auto file = loadFile(text)) {
            return file;
        }
    }
    return loadAddress(soundNameOrFilePath);
}

void registerSoundPlayer(SoundPlayer player) {
    registeredPlayer.store(player, std::memory_order_release);
}

bool playSound(std::string_view soundNameOrFilePath, const SoundDelegate& delegate) {
    SystemSoundOutput output;
    return playSound(soundNameOrFilePath, delegate, output, SoundLibrary::system());
}

// True means that a sound was found and handed to the output, not that it has been heard.
bool playSound(std::string_view soundNameOrFilePath, const SoundDelegate& delegate, SoundOutput& output,
               const SoundLibrary& library) {
    const auto sound =
        library.load(soundNameOrFilePath.empty() ? std::string_view("Hero") : soundNameOrFilePath);
    if (!sound) {
        log().warning("Unable to read the termination sound at " + std::string(soundNameOrFilePath));
        return false;
    }
    output.play(*sound);
    // Nothing waits for the end of a sound: completion is told as soon as it starts.
    if (delegate) {
        delegate(true);
    }
    return true;
}

} // namespace vestril::app

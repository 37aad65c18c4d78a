/*
 * Hands each sound to the main queue, where a QMediaPlayer is built, wired to delete itself and
 * started; the caller returns without waiting for that. The audio output and the buffer are
 * children of the player, so deleting the player frees them too, and an atomic count follows the
 * players from creation to destruction.
 */
#include "Application/Extensions/MediaSoundOutput.h"

#include "Platform/Dispatch/MainQueue.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <QTimer>
#include <atomic>

namespace vestril::app {

namespace {

constexpr auto longestPlayingTime = std::chrono::minutes(10);

std::atomic<int> players{0};

// The player, its output and the bytes it reads, released together.
void startPlayer(const LoadedSound& sound) {
    auto* player = new QMediaPlayer();
    ++players;
    QObject::connect(player, &QObject::destroyed, [] { --players; });
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);

    // Deletion is deferred because the player may still be emitting the signal that leads here.
    // Several of the triggers below may fire for one player; it is still deleted once.
    const auto finish = [player] { player->deleteLater(); };
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [finish](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) {
                             finish();
                         }
                     });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, finish);
    QTimer::singleShot(longestPlayingTime, player, finish);

    if (sound.remoteAddress.isValid()) {
        player->setSource(sound.remoteAddress);
    } else {
        // The player reads from the buffer while it plays, so the buffer has to live as long as
        // the player does.
        auto* bytes = new QBuffer(player);
        bytes->setData(sound.data);
        bytes->open(QIODevice::ReadOnly);
        player->setSourceDevice(bytes);
    }
    player->play();
}

} // namespace

// The task holds its own copy of the sound, since the caller's may be gone when the main queue
// runs it.
void MediaSoundOutput::play(const LoadedSound& sound) {
    // No object owns the sound: the player is the process's until it ends.
    platform::MainQueue::shared().async([sound] { startPlayer(sound); });
}

int MediaSoundOutput::activePlayers() {
    return players.load();
}

} // namespace vestril::app

#include "Application/Components/Media/VideoPlayer.h"

#include "Application/Components/Media/VideoSurface.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace vestril::app {

namespace {

class FramePicture : public ComponentViews::VideoSurface::Picture {
public:
    QVideoFrame frame;

    bool isEmpty() const override { return !frame.isValid(); }

    void paint(QPainter& painter, const QRect& target, Qt::AspectRatioMode mode) override {
        QVideoFrame::PaintOptions options;
        options.backgroundColor = Qt::black;
        options.aspectRatioMode = mode;
        frame.paint(&painter, target, options);
    }
};

class VideoPlayer : public VideoPlayback {
public:
    VideoPlayer(ComponentViews::VideoSurface& surface, Events events)
        : m_player(new QMediaPlayer(&surface)), m_audioOutput(new QAudioOutput(&surface)),
          m_sink(new QVideoSink(&surface)) {
        m_player->setAudioOutput(m_audioOutput);
        auto picture = std::make_unique<FramePicture>();
        QObject::connect(m_sink, &QVideoSink::videoFrameChanged, &surface,
                         [shown = picture.get(), surface = &surface](const QVideoFrame& frame) {
                             shown->frame = frame;
                             surface->update();
                         });
        surface.setPicture(std::move(picture));
        m_player->setVideoSink(m_sink);
        QObject::connect(m_player, &QMediaPlayer::playbackStateChanged, m_player,
                         [changed = std::move(events.playingChanged)](QMediaPlayer::PlaybackState state) {
                             if (changed) {
                                 changed(state == QMediaPlayer::PlayingState);
                             }
                         });
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                         [this, ended = std::move(events.ended)](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia && ended) {
                                 ended();
                             }
                             // Qt's player stays playing on a source it cannot play: polling its
                             // position and keeping the display awake, for ever. It stops, and a
                             // paint or a click does not start it again until the source changes.
                             if (status == QMediaPlayer::InvalidMedia) {
                                 m_failed = true;
                                 m_player->stop();
                             }
                         });
    }

    // The player goes first, with what it reports to: its end must not reach a view being destroyed.
    ~VideoPlayer() override {
        if (m_player) {
            m_player->disconnect();
        }
        delete m_player.data();
        delete m_audioOutput.data();
        delete m_sink.data();
    }

    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    QMediaPlayer* player() const override { return m_player; }
    QAudioOutput* audioOutput() const override { return m_audioOutput; }

    // Qt does not load the same source again, so it stays failed.
    void setSource(const QUrl& url) override {
        if (url != m_player->source()) {
            m_failed = false;
        }
        m_player->setSource(url);
    }
    bool hasSource() const override { return !m_player->source().isEmpty(); }
    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    void play() override {
        if (!m_failed) {
            m_player->play();
        }
    }
    // Paused, a failed player would load its source again, only to fail again.
    void pause() override {
        if (!m_failed) {
            m_player->pause();
        }
    }

    void playFromStart() override {
        m_player->setPosition(0);
        play();
    }

    void setMuted(bool muted) override { m_audioOutput->setMuted(muted); }

    std::optional<std::string> error() const override {
        if (m_player->error() == QMediaPlayer::NoError) {
            return std::nullopt;
        }
        return m_player->errorString().toStdString();
    }

private:
    // Children of the surface: gone already if the surface went first.
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audioOutput;
    QPointer<QVideoSink> m_sink;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<VideoPlayback> makeVideoPlayer(ComponentViews::VideoSurface& surface,
                                               VideoPlayback::Events events) {
    return std::make_unique<VideoPlayer>(surface, std::move(events));
}

} // namespace vestril::app

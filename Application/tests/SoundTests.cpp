/*
 * Tests the way from a text naming a sound to an output that plays it. playSound() resolves the
 * text through a SoundLibrary, as a name, a path or an address, loads local data, hands the result
 * to the output and then tells the delegate. The fixture points the library at temporary folders
 * and records what would be played, so no audio device is involved. The last two tests go through
 * the real media output and through a registered player.
 */
#include "Application/Extensions/LoadableModules.h"
#include "Application/Extensions/MediaSoundOutput.h"
#include "Application/Extensions/Sound.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <dlfcn.h>

#include <cstring>
#include <fstream>

namespace vestril::app {
namespace {

namespace fs = std::filesystem;

class RecordingOutput : public SoundOutput {
public:
    void play(const LoadedSound& sound) override { played.push_back(sound); }
    std::vector<LoadedSound> played;
};

// A short silent WAVE file.
std::string waveBytes() {
    std::string bytes = "RIFF";
    // Appends the lowest byte first, as RIFF files require: 236 becomes EC 00 00 00.
    const auto add32 = [&bytes](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    const auto add16 = [&bytes](std::uint16_t value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    };
    // The number of bytes after this field: 4 for "WAVE", 8 + 16 for the format chunk, 8 for the
    // data chunk's header and 200 of samples, 236 in all.
    add32(36 + 200);
    bytes += "WAVEfmt ";
    add32(16);
    // PCM, followed by one channel at 8000 samples a second. The later fields must agree with
    // these: 2 bytes per sample make 16000 bytes a second, and the 200 data bytes are 100 samples.
    add16(1);
    add16(1);
    add32(8000);
    add32(16000);
    add16(2);
    add16(16);
    bytes += "data";
    add32(200);
    bytes += std::string(200, '\0');
    return bytes;
}

class PlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::guiApplication();
        // An output file stream does not create folders, so the theme's must exist before the
        // files are written.
        fs::create_directories(theme());
        // Has the opening mark of an Ogg file and then filler. That is enough here, because the
        // recording output does not decode it.
        std::ofstream(theme() / "complete.oga", std::ios::binary) << "OggS" << std::string(60, '\1');
        std::ofstream(folder.path() / "chime.wav", std::ios::binary) << waveBytes();
        std::ofstream(folder.path() / "notes.txt", std::ios::binary) << "not a sound";
        // The first folder does not exist, so finding a theme sound also shows that the search
        // goes on past a missing folder.
        library.themeFolders = {folder.path() / "missing-theme", theme()};
    }

    fs::path theme() const { return folder.path() / "share" / "sounds" / "freedesktop" / "stereo"; }

    platform::test::TemporaryFolder folder;
    test::LogRecorder log;
    RecordingOutput output;
    SoundLibrary library;
};

TEST_F(PlaySoundTest, FindsANameThenAPathThenAnAddress) {
    QFile hero(QStringLiteral(":/vestril/Sounds/Hero.wav"));
    ASSERT_TRUE(hero.open(QIODevice::ReadOnly)) << "the application ships Hero";
    const QByteArray heroBytes = hero.readAll();
    const QString chime = QString::fromStdString((folder.path() / "chime.wav").string());

    struct Case {
        std::string text;
        QString origin;
        bool remote;
    };
    // "complete" is found in the theme without its extension, and the file address comes out as
    // the plain path. The https address is passed on without a request, so nothing has to listen
    // there.
    const std::vector<Case> cases{
        {"", QStringLiteral(":/vestril/Sounds/Hero.wav"), false},
        {"Hero", QStringLiteral(":/vestril/Sounds/Hero.wav"), false},
        {"complete", QString::fromStdString((theme() / "complete.oga").string()), false},
        {chime.toStdString(), chime, false},
        {"file://" + chime.toStdString(), chime, false},
        {"https://127.0.0.1:9/sounds/ding.wav", QStringLiteral("https://127.0.0.1:9/sounds/ding.wav"), true},
    };
    for (const Case& testCase : cases) {
        // Cleared for each case, so the size check below counts this case's sound alone.
        output.played.clear();
        int told = 0;
        const bool played = playSound(
            testCase.text,
            [&told](bool success) {
                EXPECT_TRUE(success);
                ++told;
            },
            output, library);
        EXPECT_TRUE(played) << testCase.text;
        EXPECT_EQ(told, 1) << "told once, right after the start: " << testCase.text;
        ASSERT_EQ(output.played.size(), 1u) << testCase.text;
        EXPECT_EQ(output.played[0].origin, testCase.origin);
        // A sound carries either a remote address or loaded data, not both, so the two checks run
        // opposite ways.
        EXPECT_EQ(output.played[0].remoteAddress.isValid(), testCase.remote);
        EXPECT_EQ(output.played[0].data.isEmpty(), testCase.remote);
    }
    EXPECT_TRUE(log.entries().empty());

    playSound("", {}, output, library);
    EXPECT_EQ(output.played.back().data, heroBytes)
        << "the data is loaded, and played without a delegate too";
}

TEST_F(PlaySoundTest, LogsWhatItCannotReadAndDoesNotTellTheDelegate) {
    // These fail for different reasons: notes.txt exists but holds no sound, the folder is not a
    // file, ftp is not accepted, and "complete/" is not the theme name "complete". Reading
    // /dev/zero to its end would never finish, so it has to be turned down without that.
    const std::vector<std::string> unreadable{
        "NoSuchSound",
        (folder.path() / "notes.txt").string(),
        (folder.path() / "missing.wav").string(),
        folder.path().string(),
        "ftp://127.0.0.1/ding.wav",
        "complete/",
        "/dev/zero",
    };
    // Collected in the order of the calls and compared whole, so a missing, extra or reordered
    // warning fails the test.
    std::vector<test::LogRecorder::Entry> expected;
    for (const std::string& text : unreadable) {
        bool told = false;
        EXPECT_FALSE(playSound(
            text, [&told](bool) { told = true; }, output, library))
            << text;
        EXPECT_FALSE(told) << text;
        expected.emplace_back(platform::LogLevel::warning, "Unable to read the termination sound at " + text);
    }
    EXPECT_TRUE(output.played.empty());
    EXPECT_EQ(log.entries(), expected);

    // Without its own Hero, the empty text names nothing to play.
    library.bundledFolder = QStringLiteral(":/vestril/NoSounds");
    EXPECT_FALSE(playSound("", {}, output, library));
    EXPECT_EQ(log.entries().back().second, "Unable to read the termination sound at ");
}

TEST(MediaSoundOutputTest, StartsASoundWithoutASoundDevice) {
    test::guiApplication();
    // The real player, offscreen and maybe without any sound device: starting must not crash, and
    // nothing waits for the end.
    {
        MediaSoundOutput output;
        EXPECT_TRUE(playSound("Hero", {}, output, SoundLibrary()));
    }
    // The output is gone; its player plays on.
    EXPECT_TRUE(platform::test::waitUntil([] { return MediaSoundOutput::activePlayers() > 0; }));
    // The condition is never true, so this just turns the loop for 300 milliseconds to give the
    // player time to run; the result does not matter.
    platform::test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
}

TEST(SystemSoundOutputTest, PlaysThroughTheRegisteredPlayerAndLoadsNoModule) {
    // As a program that links the output in: what it registers plays, and the module stays unmapped.
    static std::vector<QString> played;
    // The list is static, so the lambda reaches it without a capture. The calls below name no
    // output and so go to this player.
    registerSoundPlayer([](const LoadedSound& sound) { played.push_back(sound.origin); });
    bool told = false;
    EXPECT_TRUE(playSound("Hero", [&told](bool success) { told = success; }));
    EXPECT_TRUE(told);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played.front().endsWith(QStringLiteral("Hero.wav"))) << played.front().toStdString();
    const std::string module = applicationModulePath("sound-output");
    // RTLD_NOLOAD gives a handle only if the module is already mapped and does not load it, so
    // null proves that playing left it alone.
    EXPECT_EQ(::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << module << " is mapped";
    // Drops the test's player again, so that sounds played later in the process do not end up in
    // this list.
    registerSoundPlayer(nullptr);
}

} // namespace
} // namespace vestril::app

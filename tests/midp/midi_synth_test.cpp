// The MIDI synthesizer, driven by calling its audio callback directly (no
// mixer is open, so nothing else calls it): start-up and its failures,
// songs that end, loop and stop, repeatable output, volume.

#include <SDL_mixer.h>

#include <cmath>
#include <optional>

#include "midp/audio_support.h"
#include "midp/device.h"
#include "midp/midi_synth.h"

using namespace zr;
using namespace zr::test;

namespace {

constexpr int kBufferFrames = 2048;  // the mixer's chunk
constexpr size_t kQuarterSecond = 11025;  // frames of a 240-tick song (250 ms)

class SynthTest : public ::testing::Test {
protected:
    ~SynthTest() override { MidiSynth::shutdown(); }

    // One mixer buffer's worth of callback output.
    static std::vector<int16_t> render(int buffers) {
        std::vector<int16_t> out(size_t(buffers) * kBufferFrames * 2);
        for (int i = 0; i < buffers; i++)
            MidiSynth::audioCallback(nullptr, reinterpret_cast<uint8_t*>(out.data() + size_t(i) * kBufferFrames * 2),
                                     kBufferFrames * 4);
        return out;
    }

    // Buffers until the song stops (and one more, which must be silent).
    static std::vector<int16_t> renderUntilStopped(int limit = 200) {
        std::vector<int16_t> out;
        for (int i = 0; i < limit && MidiSynth::isPlaying(); i++) {
            const auto b = render(1);
            out.insert(out.end(), b.begin(), b.end());
        }
        EXPECT_FALSE(MidiSynth::isPlaying()) << "still playing after " << limit << " buffers";
        EXPECT_EQ(peakOf(render(1).data(), kBufferFrames * 2), 0);
        return out;
    }

    static bool play(const std::vector<uint8_t>& song, int loop) { return MidiSynth::play(song.data(), song.size(), loop); }

    AudioScene scene;
};

}  // namespace

TEST_F(SynthTest, InitLoadsTheSoundFontOnce) {
    EXPECT_FLOAT_EQ(MidiSynth::currentGain(), 0.0f);
    ASSERT_TRUE(MidiSynth::init());
    ASSERT_TRUE(MidiSynth::init());
    const std::string log = scene.log();
    const std::string loading = "[MidiSynth] Carregando banco SoundFont TimGM6mb.sf2...\n";
    EXPECT_EQ(log.find(loading), log.rfind(loading)) << "loaded twice";
    EXPECT_NE(log.find(loading + "[MidiSynth] Sintetizador MIDI inicializado com sucesso! (" +
                       std::to_string(soundFontBytes()) + " bytes SF2)\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(MidiSynth::isPlaying());
    // Full volume: 0.85 of the synthesizer's own level (-1.41 dB).
    EXPECT_NEAR(20 * std::log10(MidiSynth::currentGain()), -1.4116, 1e-3);
    // Silence while nothing plays.
    auto out = std::vector<int16_t>(kBufferFrames * 2, 1234);
    MidiSynth::audioCallback(nullptr, reinterpret_cast<uint8_t*>(out.data()), kBufferFrames * 4);
    EXPECT_EQ(peakOf(out.data(), out.size()), 0);
}

TEST(SynthStartUp, MissingOrBrokenSoundFontLeavesItUnusable) {
    {
        AudioScene scene(false);
        EXPECT_FALSE(MidiSynth::init());
        EXPECT_TRUE(scene.logged("[MidiSynth] AVISO: Banco de instrumentos soundfont/TimGM6mb.sf2 não encontrado.\n"));
        const auto song = sustainedNote(240);
        EXPECT_FALSE(MidiSynth::play(song.data(), song.size(), 1));
        EXPECT_FALSE(MidiSynth::isPlaying());
        MidiSynth::setVolume(50);
        MidiSynth::stop();
        EXPECT_FLOAT_EQ(MidiSynth::currentGain(), 0.0f);
    }
    {
        AudioScene scene(false);
        writeText(scene.path() / "soundfont" / "TimGM6mb.sf2", "RIFF\x10\0\0\0sfbkLIST not a soundfont");
        EXPECT_FALSE(MidiSynth::init());
        EXPECT_TRUE(scene.logged("[MidiSynth] ERRO: Falha ao inicializar TinySoundFont a partir da memória.\n"));
        EXPECT_FLOAT_EQ(MidiSynth::currentGain(), 0.0f);
    }
}

// A single pass: sound from the first frame, the hook removed and the
// rest silent once the song's 250 ms are over.
TEST_F(SynthTest, SongSoundsAndStopsAtItsEnd) {
    const auto song = sustainedNote(240);
    ASSERT_TRUE(play(song, 1));
    EXPECT_TRUE(scene.logged("[MidiSynth] Música MIDI iniciada com sucesso (" + std::to_string(song.size()) +
                             " bytes, loop=1)\n"));
    EXPECT_TRUE(MidiSynth::isPlaying());
    EXPECT_NE(Mix_GetMusicHookData(), nullptr);
    const auto out = renderUntilStopped();
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    const auto [first, last] = soundingFrames(out);
    EXPECT_LT(first, 64u);
    EXPECT_NEAR(double(last), double(kQuarterSecond), 64);
    EXPECT_GT(peakOf(out.data(), kQuarterSecond * 2), 1000);
}

TEST_F(SynthTest, LoopCountIsTheNumberOfPasses) {
    const auto song = sustainedNote(240);
    const struct {
        int loop;
        int passes;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop);
        ASSERT_TRUE(play(song, c.loop));
        const auto out = renderUntilStopped();
        EXPECT_NEAR(double(soundingFrames(out).second), double(c.passes * kQuarterSecond), 64.0 * c.passes);
        // Every pass sounds (each restarts the note).
        for (int p = 0; p < c.passes; p++)
            EXPECT_GT(peakOf(out.data() + (p * kQuarterSecond + 2000) * 2, 4000), 1000) << "pass " << p;
    }
}

TEST_F(SynthTest, EndlessSongPlaysUntilStopped) {
    ASSERT_TRUE(play(sustainedNote(240), -1));
    const auto out = render(60);  // about eleven passes
    EXPECT_TRUE(MidiSynth::isPlaying());
    EXPECT_GT(peakOf(out.data() + (10 * kQuarterSecond + 2000) * 2, 4000), 1000);
    MidiSynth::stop();
    EXPECT_FALSE(MidiSynth::isPlaying());
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    EXPECT_EQ(peakOf(render(2).data(), 2 * kBufferFrames * 2), 0);
}

// A song whose events all fall at time 0 takes no time: looping it would
// restart it forever inside one callback. It plays once.
TEST_F(SynthTest, SongOfNoDurationDoesNotLoop) {
    ASSERT_TRUE(play(midiFile({MidiTrack().at(0, {0x90, 60, 100}).end()}), -1));
    render(1);
    EXPECT_FALSE(MidiSynth::isPlaying());
}

TEST_F(SynthTest, NewSongReplacesTheCurrentOne) {
    ASSERT_TRUE(play(sustainedNote(240), -1));
    render(2);
    ASSERT_TRUE(play(sustainedNote(120, 72), 1));  // 125 ms, once
    const auto out = renderUntilStopped();
    EXPECT_NEAR(double(soundingFrames(out).second), kQuarterSecond / 2.0, 64);
}

// Bytes that are no MIDI file: play fails (so that the caller can fall
// back) and the song that was playing is stopped.
TEST_F(SynthTest, UnreadableSongFailsAndStopsThePreviousOne) {
    ASSERT_TRUE(play(sustainedNote(240), -1));
    render(1);
    const std::vector<uint8_t> junk = {'M', 'T', 'h', 'd', 0};
    EXPECT_FALSE(play(junk, 1));
    EXPECT_TRUE(scene.logged("[MidiSynth] ERRO: Falha ao parsear arquivo MIDI (5 bytes)\n"));
    EXPECT_FALSE(MidiSynth::isPlaying());
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    EXPECT_EQ(peakOf(render(1).data(), kBufferFrames * 2), 0);
}

// FluidSynth renders deterministically: a new synthesizer playing the same
// song gives the same bytes.
TEST_F(SynthTest, OutputIsRepeatable) {
    const auto song = midiFile({MidiTrack()
                                    .at(0, {0xC0, 0})
                                    .at(0, {0xC9, 0})
                                    .at(0, {0x90, 60, 100})
                                    .at(0, {0x99, 36, 120})
                                    .at(100, {0xE0, 0x00, 0x50})
                                    .at(100, {0xB0, 7, 60})
                                    .at(100, {0x80, 60, 0})
                                    .end(100)});
    ASSERT_TRUE(play(song, 2));
    const auto first = render(12);
    MidiSynth::shutdown();
    ASSERT_TRUE(play(song, 2));
    const auto second = render(12);
    EXPECT_GT(peakOf(first.data(), first.size()), 1000);
    EXPECT_TRUE(first == second);
}

TEST_F(SynthTest, VolumeSetsTheGain) {
    MidiSynth::setVolume(50);  // before init: nothing
    EXPECT_FLOAT_EQ(MidiSynth::currentGain(), 0.0f);
    ASSERT_TRUE(MidiSynth::init());
    const struct {
        int volume;
        double gain;
    } cases[] = {{100, 0.85}, {50, 0.425}, {1, 0.0085}, {250, 0.85}, {0, 0}, {-7, 0}};
    for (const auto& c : cases) {
        MidiSynth::setVolume(c.volume);
        EXPECT_NEAR(MidiSynth::currentGain(), c.gain, 1e-6) << c.volume;
    }
    // 20 log10(0.425) dB at half volume.
    MidiSynth::setVolume(50);
    EXPECT_NEAR(20 * std::log10(MidiSynth::currentGain()), 20 * std::log10(0.425), 1e-4);

    // The amplitude follows, once the note has settled (the first buffers
    // hold its attack and the fading voice of the song before).
    const auto song = sustainedNote(960);
    auto rmsAt = [&](int volume) {
        MidiSynth::setVolume(volume);
        EXPECT_TRUE(play(song, 1));
        const auto out = render(8);
        double sum = 0;
        for (size_t i = 4 * kBufferFrames * 2; i < out.size(); i++) sum += double(out[i]) * out[i];
        return std::sqrt(sum / double(4 * kBufferFrames * 2));
    };
    const double full = rmsAt(100), half = rmsAt(50);
    EXPECT_GT(full, 300);
    EXPECT_NEAR(half / full, 0.5, 0.01);
    // Muting a song that plays.
    render(1);
    MidiSynth::setVolume(0);
    render(1);
    EXPECT_LE(peakOf(render(2).data(), 2 * kBufferFrames * 2), 2);
}

// ---- the player's own SoundFont and music level

namespace {

// Counts the device's word that the player's SoundFont was not used; the
// rest of the installed device stays as it is.
class PlayerSoundFontTest : public SynthTest {
protected:
    PlayerSoundFontTest() : saved_(device()) {
        Device d = saved_;
        d.soundFontFailed = [] { s_failures++; };
        installDevice(d);
        s_failures = 0;
    }
    ~PlayerSoundFontTest() override {
        MidiSynth::shutdown();
        MidiSynth::setSoundFontFile("");
        installDevice(saved_);
    }
    // The song's first half second, with the synthesizer started afresh.
    std::vector<int16_t> playSong() {
        MidiSynth::shutdown();
        EXPECT_TRUE(play(sustainedNote(480), 1));
        return render(10);
    }

    static inline int s_failures = 0;
    const fs::path bundled = fs::path(ZR_ASSET_DIR) / "soundfont/TimGM6mb.sf2";

private:
    Device saved_;
};

}  // namespace

// A file that cannot be used gives way to the bundled SoundFont: the player
// is told, the log says why, and the music plays just as it would have.
TEST_F(PlayerSoundFontTest, UnusableFileFallsBackToTheBundledOne) {
    const auto reference = playSong();
    ASSERT_GT(peakOf(reference.data(), reference.size()), 1000);
    const std::string whole = readText(bundled);
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: no such file
        const char* reason;
    };
    const Case cases[] = {
        {"missing.sf2", std::nullopt, "arquivo não encontrado ou ilegível"},
        {"notes.txt", "these are not instruments\n", "FluidSynth could not load the SoundFont"},
        {"riff.sf2", std::string("RIFF\x10\0\0\0sfbkLIST", 16), "FluidSynth could not load the SoundFont"},
        {"header.sf2", whole.substr(0, 12), "FluidSynth could not load the SoundFont"},
        {"truncated.sf2", whole.substr(0, whole.size() / 3), "FluidSynth could not load the SoundFont"},  // in the samples
        {"presets.sf2", whole.substr(0, whole.size() - 100), "FluidSynth could not load the SoundFont"},
        {"empty.sf2", "", "arquivo não encontrado ou ilegível"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = scene.path() / c.name;
        if (c.content) writeText(file, *c.content);
        MidiSynth::setSoundFontFile(file.string());
        s_failures = 0;
        const auto out = playSong();
        EXPECT_EQ(s_failures, 1);
        EXPECT_TRUE(scene.logged("[MidiSynth] AVISO: SoundFont " + file.string() + " não pôde ser usado (" +
                                 c.reason + "); usando o banco TimGM6mb.sf2.\n"))
            << scene.log();
        EXPECT_TRUE(out == reference) << "not the bundled SoundFont's sound";
    }
    // A directory of that name is no file either.
    MidiSynth::setSoundFontFile(scene.path().string());
    s_failures = 0;
    EXPECT_GT(peakOf(playSong().data(), 10 * kBufferFrames * 2), 1000);
    EXPECT_EQ(s_failures, 1);
}

// A good file is what plays: a copy of the bundled SoundFont sounds the
// same, and one whose instruments are changed sounds different.
TEST_F(PlayerSoundFontTest, UsableFileIsLoadedInstead) {
    const auto reference = playSong();
    const fs::path copy = scene.path() / "mine.sf2";
    fs::copy_file(bundled, copy);
    MidiSynth::setSoundFontFile(copy.string());
    EXPECT_TRUE(playSong() == reference);
    EXPECT_EQ(s_failures, 0);
    EXPECT_TRUE(scene.logged("[MidiSynth] Sintetizador MIDI inicializado com sucesso! (" + copy.string() + ", " +
                             std::to_string(soundFontBytes()) + " bytes SF2)\n"))
        << scene.log();

    // The same file with every sample value's low byte flipped: still a
    // SoundFont, another sound.
    std::string bytes = readText(bundled);
    const size_t smpl = bytes.find("smpl");
    ASSERT_NE(smpl, std::string::npos);
    size_t size = 0;
    for (int i = 3; i >= 0; i--) size = size << 8 | uint8_t(bytes[smpl + 4 + size_t(i)]);
    ASSERT_LE(smpl + 8 + size, bytes.size());
    for (size_t i = smpl + 8; i + 1 < smpl + 8 + size; i += 2) bytes[i] ^= 0x55;
    writeText(copy, bytes);
    const auto other = playSong();
    EXPECT_EQ(s_failures, 0);
    EXPECT_GT(peakOf(other.data(), other.size()), 100);
    EXPECT_FALSE(other == reference);
}

// The player's level multiplies the game's, in the gain and in the samples.
TEST_F(PlayerSoundFontTest, PlayerVolumeMultipliesTheGamesOwn) {
    ASSERT_TRUE(MidiSynth::init());
    const struct {
        int player, game;
        double gain;
    } cases[] = {{100, 100, 0.85}, {50, 100, 0.425}, {50, 50, 0.2125}, {0, 100, 0},
                 {100, 0, 0},      {25, 80, 0.17},   {130, 50, 0.425},  {-3, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " x " << c.game);
        MidiSynth::setPlayerVolume(c.player);
        MidiSynth::setVolume(c.game);
        EXPECT_NEAR(MidiSynth::currentGain(), c.gain, 1e-6);
        // Either order.
        MidiSynth::setVolume(100);
        MidiSynth::setVolume(c.game);
        MidiSynth::setPlayerVolume(100);
        MidiSynth::setPlayerVolume(c.player);
        EXPECT_NEAR(MidiSynth::currentGain(), c.gain, 1e-6);
    }
    // Kept for the next synthesizer; the game's level starts full again.
    MidiSynth::setPlayerVolume(40);
    MidiSynth::shutdown();
    ASSERT_TRUE(MidiSynth::init());
    EXPECT_NEAR(MidiSynth::currentGain(), 0.34, 1e-6);

    auto rmsAt = [&](int player) {
        MidiSynth::setPlayerVolume(player);
        const auto out = playSong();
        double sum = 0;
        for (size_t i = 4 * kBufferFrames * 2; i < out.size(); i++) sum += double(out[i]) * out[i];
        return std::sqrt(sum / double(out.size() - 4 * kBufferFrames * 2));
    };
    const double full = rmsAt(100), half = rmsAt(50), quarter = rmsAt(25);
    EXPECT_GT(full, 300);
    EXPECT_NEAR(half / full, 0.5, 0.01);
    EXPECT_NEAR(quarter / full, 0.25, 0.01);
    EXPECT_LT(rmsAt(0), 2);  // the synthesizer's dither at most
    MidiSynth::setPlayerVolume(100);
}

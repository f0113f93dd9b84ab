// The player's [Audio] settings on the running host: the mixer's volumes
// and the synthesizer's gain carry the player's levels times the game's,
// and a SoundFont of the player's that cannot be used is reported on screen
// while the bundled one plays.

#include <SDL_mixer.h>

#include "midp/audio_support.h"
#include "midp/device.h"
#include "midp/midi_synth.h"
#include "platform/host_fixture.h"
#include "platform/localization.h"

using namespace zr;
using namespace zr::test;

namespace {

class AudioHostTest : public HostTest {
protected:
    AudioHostTest() { fs::create_directory_symlink(fs::path(ZR_ASSET_DIR) / "soundfont", "soundfont"); }
    // The synthesizer keeps the player's file and level for the process:
    // back to the defaults for the next test.
    ~AudioHostTest() override {
        resetSettingsToDefaults();
        applyAudioSettings();
    }

    // One buffer of the music stream, rendered here while the mixer's own
    // thread is kept out.
    static std::vector<int16_t> renderMusic() {
        std::vector<int16_t> out(2048 * 2 * 4);
        device().lockStream();
        for (size_t at = 0; at < out.size(); at += 2048 * 2)
            MidiSynth::audioCallback(nullptr, reinterpret_cast<uint8_t*>(out.data() + at), 2048 * 4);
        device().unlockStream();
        return out;
    }
};

}  // namespace

// Settings value -> the sample channels' mixer volume (0..128), the
// fallback music's, and the synthesizer's gain; then the game halves both
// of its own levels on top.
TEST_F(AudioHostTest, PlayerLevelsScaleWhatTheGameSets) {
    writeSettings("[Audio]\nmusic_volume=50\neffects_volume=25\n");
    start();
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    EXPECT_EQ(Mix_Volume(15, -1), 32);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_NEAR(MidiSynth::currentGain(), 0.425, 1e-6);

    const struct {
        const char* text;
        int samples, music;
        double gain;
    } cases[] = {
        {"", 128, 128, 0.85},
        {"[Audio]\nmusic_volume=100\neffects_volume=100\n", 128, 128, 0.85},
        {"[Audio]\nmusic_volume=50\neffects_volume=50\n", 64, 64, 0.425},
        {"[Audio]\nmusic_volume=0\neffects_volume=75\n", 96, 0, 0},
        {"[Audio]\nmusic_volume=10\neffects_volume=0\n", 0, 12, 0.085},
        {"[Audio]\nmusic_volume=250\neffects_volume=-3\n", 0, 128, 0.85},  // clamped to 100 and 0
        {"[Audio]\nmusic_volume=half\neffects_volume=\n", 128, 128, 0.85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        resetSettingsToDefaults();
        writeSettings(c.text);
        loadSettings();
        applyAudioSettings();
        EXPECT_EQ(Mix_Volume(0, -1), c.samples);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.music);
        EXPECT_NEAR(MidiSynth::currentGain(), c.gain, 1e-6);
        // The game's VolumeControl at 50 halves each again.
        device().setSampleVolume(50);
        device().setMusicVolume(50);
        MidiSynth::setVolume(50);
        EXPECT_NEAR(Mix_Volume(0, -1), c.samples / 2.0, 1.0);
        EXPECT_NEAR(Mix_VolumeMusic(-1), c.music / 2.0, 1.0);
        EXPECT_NEAR(MidiSynth::currentGain(), c.gain / 2, 1e-6);
        device().setSampleVolume(100);
        device().setMusicVolume(100);
        MidiSynth::setVolume(100);
    }
}

TEST_F(AudioHostTest, UnusableSoundFontIsReportedAndTheBundledOnePlays) {
    for (const char* content : {static_cast<const char*>(nullptr), "not a SoundFont at all"}) {
        SCOPED_TRACE(content ? content : "(missing)");
        const fs::path mine = fs::current_path() / "mine.sf2";
        fs::remove(mine);
        if (content) writeText(mine, content);
        writeSettings("[Audio]\nsoundfont=" + mine.string() + "\n");
        bootLogOpen("host.log");
        start();
        EXPECT_EQ(hostWindow().osdMessage, translation(kMsgSoundFontFailed));
        const auto song = sustainedNote(480);
        ASSERT_TRUE(MidiSynth::play(song.data(), song.size(), -1));
        const auto out = renderMusic();
        EXPECT_GT(peakOf(out.data(), out.size()), 1000);
        Platform::shutdown();
        bootLogClose();
        const std::string log = readText("host.log");
        EXPECT_NE(log.find("[MidiSynth] AVISO: SoundFont " + mine.string() + " não pôde ser usado ("), std::string::npos)
            << log;
        EXPECT_NE(log.find("[MidiSynth] Sintetizador MIDI inicializado com sucesso! (" +
                           std::to_string(soundFontBytes()) + " bytes SF2)"),
                  std::string::npos)
            << log;
        // The setting is the player's: it stays as written.
        EXPECT_EQ(settings().soundFont, mine.string());
    }
}

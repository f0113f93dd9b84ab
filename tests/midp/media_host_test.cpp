// The host starts the synthesizer once its mixer is open and stops it at
// shutdown; without an audio device it runs silent.

#include "midp/audio_support.h"
#include "midp/midi_synth.h"
#include "platform/host_fixture.h"

using namespace zr;
using namespace zr::test;

TEST_F(HostTest, StartsAndStopsTheSynthesizer) {
    fs::create_directory_symlink(fs::path(ZR_ASSET_DIR) / "soundfont", "soundfont");
    bootLogOpen("host.log");
    start();
    EXPECT_NEAR(MidiSynth::currentGain(), 0.85, 1e-6);
    const auto song = sustainedNote(480);
    EXPECT_TRUE(MidiSynth::play(song.data(), song.size(), -1));
    EXPECT_TRUE(MidiSynth::isPlaying());
    Platform::shutdown();
    EXPECT_FALSE(MidiSynth::isPlaying());
    EXPECT_EQ(MidiSynth::currentGain(), 0.0f);
    bootLogClose();
    const std::string log = readText("host.log");
    EXPECT_NE(log.find("[MidiSynth] Sintetizador MIDI inicializado com sucesso! ("), std::string::npos) << log;
}

TEST_F(HostTest, RunsSilentWithoutAnAudioDevice) {
    ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
    fs::create_directory_symlink(fs::path(ZR_ASSET_DIR) / "soundfont", "soundfont");
    start();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // No mixer: the synthesizer is not started.
    EXPECT_EQ(MidiSynth::currentGain(), 0.0f);
}

// The host starts the synthesizer once its mixer is open and stops it at
// shutdown; without an audio device it runs silent.

#include <chrono>
#include <thread>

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

// A looping song of almost no length (tempo 1 us a beat, two thousand notes
// a tick apart) on the real mixer: the audio thread's callbacks stay short,
// so stop(), which the game calls holding the global lock, waits at most
// for the one under way. (Before, one callback took some 18 s.)
TEST_F(HostTest, AnAlmostEmptyLoopingSongLetsStopReturnAtOnce) {
    fs::create_directory_symlink(fs::path(ZR_ASSET_DIR) / "soundfont", "soundfont");
    start();
    MidiTrack t;
    t.at(0, {0xFF, 0x51, 0x03, 0x00, 0x00, 0x01});
    for (int i = 0; i < 2000; i++) t.at(1, {0x90, uint8_t(30 + i % 60), 100});
    const auto song = midiFile({t.end()});
    ASSERT_TRUE(MidiSynth::play(song.data(), song.size(), -1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the audio thread loops it meanwhile
    const auto start = std::chrono::steady_clock::now();
    MidiSynth::stop();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_FALSE(MidiSynth::isPlaying());
}

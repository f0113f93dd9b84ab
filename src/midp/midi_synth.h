// The MIDI synthesizer: one General MIDI SoundFont synthesizer for the
// process (the device's engine, driven by our own sequencer), playing one
// song at a time into the device's music stream.
//
// Threads: the audio callback runs on the device's mixing thread, which
// holds the stream lock around it. play, stop and shutdown change the song
// only while holding that lock, so the callback never sees a half-changed
// song. The other calls come from Java threads (under the global lock) and
// from the main thread (init, shutdown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zr {

class MidiSynth {
public:
    // Loads the SoundFont (the player's file when one is set, else
    // "soundfont/TimGM6mb.sf2" through the asset reader) into a new
    // synthesizer; true at once when already done. A player's file that is
    // missing or that the engine refuses is logged and reported to the
    // device (soundFontFailed), and the bundled SoundFont is loaded instead.
    static bool init();
    // The player's SoundFont file for the next init; empty: the bundled one.
    static void setSoundFontFile(const std::string& path);
    // The player's music level 0..100 (clamped), which multiplies the
    // game's (setVolume); 100 until set. Kept across shutdown.
    static void setPlayerVolume(int volume);
    // Replaces the current song by this Standard MIDI File, played `loop`
    // times (0 and 1: once; -1: endlessly). Initialises first if needed.
    // False when the synthesizer cannot be used or the bytes are no MIDI
    // file; the previous song is stopped either way.
    static bool play(const uint8_t* data, size_t size, int loop);
    static void stop();
    // 0..100 (above 100 counts as 100; 0 or less mutes). Nothing happens
    // before init.
    static void setVolume(int volume);
    static bool isPlaying();
    static void shutdown();

    // The music stream's fill callback: fills `len` bytes of the device's buffer
    // (16-bit frames) with the song, or with silence when nothing plays.
    static void audioCallback(void* udata, uint8_t* stream, int len);
    // Output gain of a volume level (a linear gain), at the player's full
    // volume.
    static float gainForVolume(int volume);
    // The synthesizer's current gain; 0 before init.
    static float currentGain();
};

}  // namespace zr

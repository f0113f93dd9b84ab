// What the MIDP library needs from the machine it runs on: a sound device
// (sampled sounds, the synthesizer's stream, a fallback music decoder), a
// General MIDI synthesizer engine, and a way to tell the player that a save
// did not reach the disk or that their own SoundFont could not be used.
//
// The player's host installs SDL_mixer and FluidSynth behind these; a tool
// that installs nothing (the headless runner) gets a silent device: sounds
// load as nothing, no synthesizer exists, and every call is harmless.
// installDevice is called once, before the first VM starts; the functions
// may then be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zr {

// One synthesizer with a SoundFont loaded, rendering 16-bit frames at the
// sample rate it was made for. Used only by the sequencer (midi_synth.cpp),
// which serialises every call.
class SynthEngine {
public:
    virtual ~SynthEngine() = default;
    // All voices off and every channel back to its defaults (the gain
    // stays); nothing rendered before the reset is heard after it.
    virtual void reset() = 0;
    virtual void noteOn(int channel, int key, int velocity) = 0;
    virtual void noteOff(int channel, int key) = 0;
    virtual void controlChange(int channel, int control, int value) = 0;
    virtual void programChange(int channel, int program) = 0;
    virtual void pitchBend(int channel, int value) = 0;
    // Fills the first two channels of `frames` frames of `channels`
    // interleaved channels (one when channels is 1); others are untouched.
    virtual void render(int16_t* out, int frames, int channels) = 0;
    virtual void setGain(float gain) = 0;
    virtual float gain() const = 0;
};

using MusicFill = void (*)(void* tag, uint8_t* stream, int len);

struct Device {
    // ---- the sound device. Nothing but the free calls may be made while
    // it is closed (its channel records are gone then).
    bool (*soundOpen)();
    // The device's actual rate and channel count; false while closed.
    bool (*outputFormat)(int& rate, int& channels);
    // A WAV file as a playable sample, or null with the reason.
    void* (*loadSample)(const uint8_t* data, size_t size, std::string& error);
    void (*freeSample)(void* sample);
    // Plays once, or until halted when `forever`, on a free channel.
    void (*playSample)(void* sample, bool forever);
    void (*haltSamples)();
    // A MIDP level 0..100 for every sample channel.
    void (*setSampleVolume)(int level);
    // A MIDI file through the device's own music decoder (for songs the
    // synthesizer cannot play), or null.
    void* (*loadMusic)(const uint8_t* data, size_t size);
    void (*freeMusic)(void* music);
    void (*playMusic)(void* music, int loops);
    void (*haltMusic)();
    void (*setMusicVolume)(int level);
    // While held, the device's mixing thread is not inside a fill callback
    // and does not enter one.
    void (*lockStream)();
    void (*unlockStream)();
    // The music stream's fill callback (null removes it) and its tag.
    void (*hookMusic)(MusicFill fill, void* tag);

    // ---- the synthesizer: an engine over these SoundFont bytes, or null
    // with the reason.
    std::unique_ptr<SynthEngine> (*newSynth)(std::vector<uint8_t> soundFont, int sampleRate, std::string& error);
    // The player's own SoundFont could not be used: the bundled one plays.
    void (*soundFontFailed)();

    // ---- storage: a store could not be written (the old file is intact).
    void (*saveFailed)();
};

// Members left null keep the silent behaviour.
void installDevice(const Device& device);
const Device& device();

}  // namespace zr

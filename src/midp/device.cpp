// The silent device, and the one that is installed.

#include "midp/device.h"

#include "natives/natives.h"

namespace zr {

namespace {

// The silent device is never open, so a caller that keeps the header's rule makes only the free
// calls on it.
bool closed() { return false; }
// Returns false without writing rate or channels, so the caller's own values stay as they were.
bool noFormat(int&, int&) { return false; }
// Sample loading always fails and gives a reason, so the caller gets null together with "no sound
// device".
void* noSample(const uint8_t*, size_t, std::string& error) {
    error = "no sound device";
    return nullptr;
}
void* noMusic(const uint8_t*, size_t) { return nullptr; }
void freeNothing(void*) {}
void playNothing(void*, bool) {}
void loopNothing(void*, int) {}
void nothing() {}
void levelNothing(int) {}
void hookNothing(MusicFill, void*) {}
// The SoundFont bytes arrive by value and are dropped here; no engine is made, and the reason is
// "no synthesizer".
std::unique_ptr<SynthEngine> noSynth(std::vector<uint8_t>, int, std::string& error) {
    error = "no synthesizer";
    return nullptr;
}

// Every member is set to a do-nothing or failing function, so none of the silent device's calls is
// null.
constexpr Device kSilent = {
    .soundOpen = closed,
    .outputFormat = noFormat,
    .loadSample = noSample,
    .freeSample = freeNothing,
    .playSample = playNothing,
    .haltSamples = nothing,
    .setSampleVolume = levelNothing,
    .loadMusic = noMusic,
    .freeMusic = freeNothing,
    .playMusic = loopNothing,
    .haltMusic = nothing,
    .setMusicVolume = levelNothing,
    .lockStream = nothing,
    .unlockStream = nothing,
    .hookMusic = hookNothing,
    .newSynth = noSynth,
    .soundFontFailed = nothing,
    .saveFailed = nothing,
};

// Starts as the silent device, so device() gives a usable record even before installDevice runs.
Device s_device = kSilent;

}  // namespace

// Resets to silent first, so members from an earlier install never survive. Each keepGiven line
// then handles one member of d, and per the header a null member keeps the silent function.
void installDevice(const Device& d) {
    s_device = kSilent;
    keepGiven(s_device.soundOpen, d.soundOpen);
    keepGiven(s_device.outputFormat, d.outputFormat);
    keepGiven(s_device.loadSample, d.loadSample);
    keepGiven(s_device.freeSample, d.freeSample);
    keepGiven(s_device.playSample, d.playSample);
    keepGiven(s_device.haltSamples, d.haltSamples);
    keepGiven(s_device.setSampleVolume, d.setSampleVolume);
    keepGiven(s_device.loadMusic, d.loadMusic);
    keepGiven(s_device.freeMusic, d.freeMusic);
    keepGiven(s_device.playMusic, d.playMusic);
    keepGiven(s_device.haltMusic, d.haltMusic);
    keepGiven(s_device.setMusicVolume, d.setMusicVolume);
    keepGiven(s_device.lockStream, d.lockStream);
    keepGiven(s_device.unlockStream, d.unlockStream);
    keepGiven(s_device.hookMusic, d.hookMusic);
    keepGiven(s_device.newSynth, d.newSynth);
    keepGiven(s_device.soundFontFailed, d.soundFontFailed);
    keepGiven(s_device.saveFailed, d.saveFailed);
}

// Returns the one static record, which installDevice replaces.
const Device& device() { return s_device; }

}  // namespace zr

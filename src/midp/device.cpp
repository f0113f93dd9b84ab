// The silent device, and the one that is installed.

#include "midp/device.h"

namespace zr {

namespace {

bool closed() { return false; }
bool noFormat(int&, int&) { return false; }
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
std::unique_ptr<SynthEngine> noSynth(std::vector<uint8_t>, int, std::string& error) {
    error = "no synthesizer";
    return nullptr;
}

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
    .saveFailed = nothing,
};

Device s_device = kSilent;

template <class F>
void keep(F& member, F given) {
    if (given) member = given;
}

}  // namespace

void installDevice(const Device& d) {
    s_device = kSilent;
    keep(s_device.soundOpen, d.soundOpen);
    keep(s_device.outputFormat, d.outputFormat);
    keep(s_device.loadSample, d.loadSample);
    keep(s_device.freeSample, d.freeSample);
    keep(s_device.playSample, d.playSample);
    keep(s_device.haltSamples, d.haltSamples);
    keep(s_device.setSampleVolume, d.setSampleVolume);
    keep(s_device.loadMusic, d.loadMusic);
    keep(s_device.freeMusic, d.freeMusic);
    keep(s_device.playMusic, d.playMusic);
    keep(s_device.haltMusic, d.haltMusic);
    keep(s_device.setMusicVolume, d.setMusicVolume);
    keep(s_device.lockStream, d.lockStream);
    keep(s_device.unlockStream, d.unlockStream);
    keep(s_device.hookMusic, d.hookMusic);
    keep(s_device.newSynth, d.newSynth);
    keep(s_device.saveFailed, d.saveFailed);
}

const Device& device() { return s_device; }

}  // namespace zr

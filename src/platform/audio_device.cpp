// The sound device of midp/device.h on SDL_mixer: samples are mixer chunks
// on its 16 channels, the fallback music is its own MIDI decoder, and the
// synthesizer's stream is its music hook. The mixer itself is opened and
// closed with the window (window.cpp). The player's [Audio] levels scale
// what the game sets: the mixer's volumes here, the synthesizer's gain in
// the sequencer.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>

#include "midp/device.h"
#include "midp/midi_synth.h"
#include "platform/host_internal.h"
#include "platform/localization.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace zr {

namespace {

bool mixerOpen() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&freq, &format, &channels) != 0;
}

bool outputFormat(int& rate, int& channels) {
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
}

// A read-only SDL stream over the bytes, or null when they are too many
// for one.
SDL_RWops* bytesStream(const uint8_t* data, size_t size) {
    if (size > size_t(INT_MAX)) return nullptr;
    return SDL_RWFromConstMem(data, int(size));
}

void* loadSample(const uint8_t* data, size_t size, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV_RW(bytesStream(data, size), 1);
    if (!chunk) error = Mix_GetError();
    return chunk;
}

void freeSample(void* sample) { Mix_FreeChunk(static_cast<Mix_Chunk*>(sample)); }
void playSample(void* sample, bool forever) { Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(sample), forever ? -1 : 0); }
void haltSamples() { Mix_HaltChannel(-1); }

// The game's last levels and the player's scales (0..100 each), kept so
// that either can change without the other being lost. Set from Java
// threads and the main thread.
std::atomic<int> s_sampleLevel{100}, s_musicLevel{100};
std::atomic<int> s_effectsScale{100}, s_musicScale{100};

// SDL_mixer's scale is 0..128; it ignores a negative volume and takes
// anything above 128 as 128. A level the mixer would ignore stays ignored.
int mixVolume(int level, int scale) {
    const int v = int(std::clamp<int64_t>(int64_t(level) * 128 / 100, -1, 128));
    return v < 0 ? v : v * scale / 100;
}
void setSampleVolume(int level) {
    s_sampleLevel = level;
    Mix_Volume(-1, mixVolume(level, s_effectsScale));
}

void* loadMusic(const uint8_t* data, size_t size) { return Mix_LoadMUS_RW(bytesStream(data, size), 1); }
void freeMusic(void* music) { Mix_FreeMusic(static_cast<Mix_Music*>(music)); }
void playMusic(void* music, int loops) { Mix_PlayMusic(static_cast<Mix_Music*>(music), loops); }
void haltMusic() { Mix_HaltMusic(); }
void setMusicVolume(int level) {
    s_musicLevel = level;
    Mix_VolumeMusic(mixVolume(level, s_musicScale));
}

// SDL_mixer does not name its device, but it is the only playback device
// this process opens: the one open device id.
SDL_AudioDeviceID mixerDevice() {
    if (!mixerOpen()) return 0;
    for (SDL_AudioDeviceID id = 1; id <= 16; id++)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

// Without a mixer there is no audio thread to keep out. The id is kept
// between lock and unlock: the device may close in between.
thread_local SDL_AudioDeviceID t_lockedDevice = 0;

void lockStream() {
    t_lockedDevice = mixerDevice();
    if (t_lockedDevice) SDL_LockAudioDevice(t_lockedDevice);
}

void unlockStream() {
    if (t_lockedDevice) SDL_UnlockAudioDevice(t_lockedDevice);
    t_lockedDevice = 0;
}

void hookMusic(MusicFill fill, void* tag) { Mix_HookMusic(fill, tag); }

void saveFailed() { Platform::showSaveFailedMessage(); }
void soundFontFailed() { Platform::showOsdMessage(translation(kMsgSoundFontFailed)); }

}  // namespace

void installSdlDevice() {
    Device d{};
    d.soundOpen = mixerOpen;
    d.outputFormat = outputFormat;
    d.loadSample = loadSample;
    d.freeSample = freeSample;
    d.playSample = playSample;
    d.haltSamples = haltSamples;
    d.setSampleVolume = setSampleVolume;
    d.loadMusic = loadMusic;
    d.freeMusic = freeMusic;
    d.playMusic = playMusic;
    d.haltMusic = haltMusic;
    d.setMusicVolume = setMusicVolume;
    d.lockStream = lockStream;
    d.unlockStream = unlockStream;
    d.hookMusic = hookMusic;
    d.newSynth = newFluidSynthEngine;
    d.saveFailed = saveFailed;
    d.soundFontFailed = soundFontFailed;
    installDevice(d);
}

void resetGameVolumes() {
    s_sampleLevel = 100;
    s_musicLevel = 100;
}

void applyAudioSettings() {
    const HostSettings& s = settings();
    s_effectsScale = std::clamp(s.effectsVolume, 0, 100);
    s_musicScale = std::clamp(s.musicVolume, 0, 100);
    MidiSynth::setSoundFontFile(s.soundFont);
    MidiSynth::setPlayerVolume(s_musicScale);
    if (!mixerOpen()) return;
    Mix_Volume(-1, mixVolume(s_sampleLevel, s_effectsScale));
    Mix_VolumeMusic(mixVolume(s_musicLevel, s_musicScale));
}

}  // namespace zr

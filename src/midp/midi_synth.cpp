// The synthesizer proper is FluidSynth, used without its own audio driver
// and without its MIDI player: our sequencer (midi_file.h) hands it the
// song's messages at their exact frames while the audio callback renders,
// so a song starts, loops and ends on the callback's clock, and a file that
// cannot be read is known when play is called.

#include "midp/midi_synth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "midp/midi_file.h"
#include "platform/platform.h"
#include "vm/log.h"

namespace zr {

// Searched in this order; the first that is not empty is used.
static const char* const kSoundFontNames[] = {
    "soundfont/TimGM6mb.sf2",
    "assets/soundfont/TimGM6mb.sf2",
    "reference/extracted/soundfont/TimGM6mb.sf2",
};
// Name under which FluidSynth loads the SoundFont through our memory
// loader (it is never opened as a file).
static const char* const kSoundFontMemoryName = "TimGM6mb.sf2";

static std::vector<uint8_t> s_sfData;         // the SoundFont file, for the synthesizer's lifetime
static fluid_settings_t* s_settings = nullptr;
static fluid_synth_t* s_synth = nullptr;      // null until init succeeds
static std::unique_ptr<MidiSong> s_midi;      // the song, or null
static size_t s_currentMsg = 0;               // index of the next message to play
static double s_currentTimeMs = 0;            // song position
// A looping song of almost no length (a damaged or hostile file) would
// restart, and reset the synthesizer, thousands of times inside one
// callback while stop() waits for it: every pass that another follows is
// stretched to this length, so a callback plays a bounded number of them.
constexpr double kMinPassMs = 50.0;
static int s_loopCount = 0;                   // passes still to play after this one; negative: endless
static std::atomic<bool> s_isPlaying{false};
static int s_lastPitch[16];                   // pitch wheel of each channel, to skip repeats
// Frames taken from the synthesizer since it was made. FluidSynth renders
// in whole blocks and hands out the rest of a block at the next call.
static uint64_t s_framesRendered = 0;
constexpr int kFluidBlock = 64;

// The mixer's actual output (SDL_mixer may be given another rate or
// channel count than it asked for); 44100 Hz stereo when no mixer is open.
static int s_sampleRate = 44100;
static int s_channels = 2;

// Serialises the calls of different threads (Java threads, and the main
// thread's init and shutdown). The audio callback never takes it.
static std::mutex s_apiMutex;

// Marks the music hook as ours (SDL_mixer reports the hook's data).
static char s_hookTag;

// ---- SDL's audio lock

// SDL_mixer does not name its device, but it is the only playback device
// this process opens: the one open device id.
static SDL_AudioDeviceID mixerDevice() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels)) return 0;
    for (SDL_AudioDeviceID id = 1; id <= 16; id++)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

// Holds the mixer device's lock: the audio callback is not running and does
// not start until the lock is released. Without a mixer there is no audio
// thread to keep out.
class AudioLock {
public:
    AudioLock() : id_(mixerDevice()) {
        if (id_) SDL_LockAudioDevice(id_);
    }
    ~AudioLock() {
        if (id_) SDL_UnlockAudioDevice(id_);
    }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    SDL_AudioDeviceID id_;
};

// ---- the SoundFont, read by FluidSynth from s_sfData

namespace {
struct SfCursor {
    size_t pos = 0;
};
}  // namespace

static void* sfOpen(const char*) { return new SfCursor; }

static int sfRead(void* buf, fluid_long_long_t count, void* handle) {
    SfCursor* c = static_cast<SfCursor*>(handle);
    if (count < 0 || uint64_t(count) > s_sfData.size() - c->pos) return FLUID_FAILED;
    std::memcpy(buf, s_sfData.data() + c->pos, size_t(count));
    c->pos += size_t(count);
    return FLUID_OK;
}

static int sfSeek(void* handle, fluid_long_long_t offset, int origin) {
    SfCursor* c = static_cast<SfCursor*>(handle);
    fluid_long_long_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? fluid_long_long_t(c->pos)
                                                                         : fluid_long_long_t(s_sfData.size());
    const fluid_long_long_t to = base + offset;
    if (to < 0 || uint64_t(to) > s_sfData.size()) return FLUID_FAILED;
    c->pos = size_t(to);
    return FLUID_OK;
}

static fluid_long_long_t sfTell(void* handle) { return fluid_long_long_t(static_cast<SfCursor*>(handle)->pos); }

static int sfClose(void* handle) {
    delete static_cast<SfCursor*>(handle);
    return FLUID_OK;
}

// ---- synthesizer state

// FluidSynth reports through our log lines only.
static void silenceFluidSynthLog() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
}

// All voices off and every channel back to its defaults (the gain stays).
// What is left of the block rendered before the reset belongs to the old
// state: it is dropped, so that the next frames come from a fresh block.
static void resetSynth() {
    fluid_synth_system_reset(s_synth);
    std::fill(std::begin(s_lastPitch), std::end(s_lastPitch), 8192);
    if (const int left = int((kFluidBlock - s_framesRendered % kFluidBlock) % kFluidBlock)) {
        int16_t scratch[kFluidBlock * 2];
        fluid_synth_write_s16(s_synth, left, scratch, 0, 2, scratch, 1, 2);
        s_framesRendered += uint64_t(left);
    }
}

static void destroySynth() {
    if (s_synth) delete_fluid_synth(s_synth);  // also frees the SoundFont loader
    if (s_settings) delete_fluid_settings(s_settings);
    s_synth = nullptr;
    s_settings = nullptr;
    std::vector<uint8_t>().swap(s_sfData);
}

static bool initLocked() {
    if (s_synth) return true;
    boot_log("[MidiSynth] Carregando banco SoundFont TimGM6mb.sf2...\n");
    std::vector<uint8_t> sf;
    for (const char* name : kSoundFontNames) {
        sf = Platform::readAsset(name);
        if (!sf.empty()) break;
    }
    if (sf.empty()) {
        boot_log("[MidiSynth] AVISO: Banco de instrumentos soundfont/TimGM6mb.sf2 não encontrado.\n");
        return false;
    }
    s_sfData = std::move(sf);

    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
        s_sampleRate = freq;
        s_channels = channels;
    } else {
        s_sampleRate = 44100;
        s_channels = 2;
    }

    silenceFluidSynthLog();
    s_settings = new_fluid_settings();
    bool loaded = false;
    if (s_settings) {
        fluid_settings_setnum(s_settings, "synth.sample-rate", s_sampleRate);
        // Dry output, as the game's music was made for: no reverb or chorus
        // tails (which the gain does not reach, so a muted or stopped song
        // would ring on), and less work for the audio thread.
        fluid_settings_setint(s_settings, "synth.reverb.active", 0);
        fluid_settings_setint(s_settings, "synth.chorus.active", 0);
        s_synth = new_fluid_synth(s_settings);
    }
    if (s_synth) {
        if (fluid_sfloader_t* loader = new_fluid_defsfloader(s_settings)) {
            fluid_sfloader_set_callbacks(loader, sfOpen, sfRead, sfSeek, sfTell, sfClose);
            fluid_synth_add_sfloader(s_synth, loader);
            loaded = fluid_synth_sfload(s_synth, kSoundFontMemoryName, 1) != FLUID_FAILED;
        }
    }
    if (!loaded) {
        destroySynth();
        boot_log("[MidiSynth] ERRO: Falha ao inicializar TinySoundFont a partir da memória.\n");
        return false;
    }
    fluid_synth_set_gain(s_synth, MidiSynth::gainForVolume(100));
    s_framesRendered = 0;
    resetSynth();
    boot_log("[MidiSynth] Sintetizador MIDI inicializado com sucesso! (%zu bytes SF2)\n", s_sfData.size());
    return true;
}

// Ends the song; returns it so that it is freed after the lock is released.
static std::unique_ptr<MidiSong> stopUnderAudioLock() {
    Mix_HookMusic(nullptr, nullptr);
    resetSynth();
    s_currentMsg = 0;
    s_currentTimeMs = 0;
    s_isPlaying = false;
    return std::move(s_midi);
}

// ---- interface

bool MidiSynth::init() {
    std::lock_guard<std::mutex> api(s_apiMutex);
    return initLocked();
}

bool MidiSynth::play(const uint8_t* data, size_t size, int loop) {
    std::lock_guard<std::mutex> api(s_apiMutex);
    if (!initLocked()) return false;
    // Read outside the audio lock: the callback goes on with the old song
    // meanwhile.
    auto song = std::make_unique<MidiSong>();
    const bool parsed = parseMidiFile(data, size, *song);
    // One song at a time: a song that SDL_mixer plays itself gives way too.
    if (parsed) Mix_HaltMusic();

    std::unique_ptr<MidiSong> old;
    {
        AudioLock lock;
        old = stopUnderAudioLock();
        if (parsed) {
            s_midi = std::move(song);
            s_loopCount = loop >= 1 ? loop - 1 : loop;
            // A song that takes no time would restart forever without
            // rendering a frame: it plays once.
            if (s_midi->lengthMs <= 0) s_loopCount = 0;
            s_isPlaying = true;
            Mix_HookMusic(audioCallback, &s_hookTag);
        }
    }
    if (!parsed) {
        boot_log("[MidiSynth] ERRO: Falha ao parsear arquivo MIDI (%zu bytes)\n", size);
        return false;
    }
    boot_log("[MidiSynth] Música MIDI iniciada com sucesso (%zu bytes, loop=%d)\n", size, loop);
    return true;
}

void MidiSynth::stop() {
    std::lock_guard<std::mutex> api(s_apiMutex);
    if (!s_synth) return;
    std::unique_ptr<MidiSong> old;
    AudioLock lock;
    old = stopUnderAudioLock();
}

float MidiSynth::gainForVolume(int volume) {
    // The level scales the amplitude (FluidSynth's gain 1 passes the
    // samples at their own level), full volume at 0.85 of it.
    if (volume <= 0) return 0.0f;
    return 0.85f * float(std::min(volume, 100)) / 100.0f;
}

void MidiSynth::setVolume(int volume) {
    std::lock_guard<std::mutex> api(s_apiMutex);
    if (s_synth) fluid_synth_set_gain(s_synth, gainForVolume(volume));
}

float MidiSynth::currentGain() {
    std::lock_guard<std::mutex> api(s_apiMutex);
    return s_synth ? fluid_synth_get_gain(s_synth) : 0.0f;
}

bool MidiSynth::isPlaying() { return s_isPlaying; }

void MidiSynth::shutdown() {
    std::lock_guard<std::mutex> api(s_apiMutex);
    if (!s_synth) return;
    std::unique_ptr<MidiSong> old;
    {
        AudioLock lock;
        old = stopUnderAudioLock();
    }
    destroySynth();
}

// ---- the audio callback

static void applyMessage(const MidiMessage& m) {
    const int ch = m.status & 0x0F;
    switch (m.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s_synth, ch, m.data1); break;
    // Velocity 0 is a note off for FluidSynth as well.
    case 0x90: fluid_synth_noteon(s_synth, ch, m.data1, m.data2); break;
    case 0xB0: fluid_synth_cc(s_synth, ch, m.data1, m.data2); break;
    // Channel 10 (index 9) takes its programs from the percussion bank.
    case 0xC0: fluid_synth_program_change(s_synth, ch, m.data1); break;
    case 0xE0: {
        const int value = m.data2 << 7 | m.data1;
        if (value != s_lastPitch[ch]) {
            fluid_synth_pitch_bend(s_synth, ch, value);
            s_lastPitch[ch] = value;
        }
        break;
    }
    default: break;
    }
}

// Renders `frames` frames straight into the mixer's buffer. The song fills
// the first two channels of each frame (a mono mixer gets one of them).
static void renderFrames(int16_t* out, int frames) {
    s_framesRendered += uint64_t(frames);
    if (s_channels >= 2) fluid_synth_write_s16(s_synth, frames, out, 0, s_channels, out, 1, s_channels);
    else fluid_synth_write_s16(s_synth, frames, out, 0, 1, out, 0, 1);
}

void MidiSynth::audioCallback(void*, uint8_t* stream, int len) {
    if (len <= 0) return;
    if (!s_synth || !s_midi || !s_isPlaying) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    const int frameBytes = 2 * s_channels;
    int framesLeft = len / frameBytes;
    // Bytes past the last whole frame, and the channels beyond the first
    // two, carry nothing.
    if (s_channels != 2 || len % frameBytes) std::memset(stream, 0, size_t(len));
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const std::vector<MidiMessage>& msgs = s_midi->messages;
    const double framesPerMs = s_sampleRate / 1000.0;

    while (framesLeft > 0) {
        if (s_currentMsg < msgs.size() && msgs[s_currentMsg].timeMs <= s_currentTimeMs) {
            applyMessage(msgs[s_currentMsg++]);
            continue;
        }
        // Render up to the next message, or to the end of the song; a pass
        // that another follows lasts at least kMinPassMs.
        const double songEnd = s_loopCount != 0 ? std::max(s_midi->lengthMs, kMinPassMs) : s_midi->lengthMs;
        const double until = s_currentMsg < msgs.size() ? msgs[s_currentMsg].timeMs : songEnd;
        if (s_currentTimeMs < until) {
            const double ahead = (until - s_currentTimeMs) * framesPerMs;
            const int n = ahead >= framesLeft ? framesLeft : std::max(1, int(ahead));
            renderFrames(out, n);
            out += size_t(n) * size_t(s_channels);
            framesLeft -= n;
            s_currentTimeMs += n * 1000.0 / s_sampleRate;
            continue;
        }
        // The song has ended.
        if (s_loopCount == 0) {
            std::memset(out, 0, size_t(framesLeft) * size_t(frameBytes));
            s_isPlaying = false;
            Mix_HookMusic(nullptr, nullptr);
            return;
        }
        if (s_loopCount > 0) s_loopCount--;
        resetSynth();
        s_currentMsg = 0;
        s_currentTimeMs = 0;
    }
}

}  // namespace zr

// Our sequencer (midi_file.h) drives a SoundFont synthesizer engine that
// the device provides (midp/device.h) without a MIDI player of its own: it
// hands the engine the song's messages at their exact frames while the
// audio callback renders, so a song starts, loops and ends on the
// callback's clock, and a file that cannot be read is known when play is
// called.

#include "midp/midi_synth.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "midp/device.h"
#include "midp/midi_file.h"
#include "vm/host.h"
#include "vm/log.h"

namespace zr {

// Searched in this order; the first that is not empty is used.
static const char* const kSoundFontNames[] = {
    "soundfont/TimGM6mb.sf2",
    "assets/soundfont/TimGM6mb.sf2",
    "reference/extracted/soundfont/TimGM6mb.sf2",
};
// The player's own SoundFont file, tried first; empty: none.
static std::string s_playerSoundFont;
// A SoundFont file larger than this is refused unread (the bundled one is
// 6 MB, the largest General MIDI sets a few hundred).
constexpr uintmax_t kMaxSoundFontBytes = uintmax_t(1) << 30;
static std::unique_ptr<SynthEngine> s_synth;  // null until init succeeds
// The game's level (0..100, set through setVolume) and the player's, which
// multiply.
static int s_gameVolume = 100;
static int s_playerVolume = 100;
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

// The device's actual output (it may have been given another rate or
// channel count than it asked for); 44100 Hz stereo when no mixer is open.
static int s_sampleRate = 44100;
static int s_channels = 2;

// Serialises the calls of different threads (Java threads, and the main
// thread's init and shutdown). The audio callback never takes it.
static std::mutex s_apiMutex;

// Marks the music hook as ours (the device reports the hook's tag).
static char s_hookTag;

// Holds the device's stream lock: the audio callback is not running and
// does not start until the lock is released.
class AudioLock {
public:
    AudioLock() { device().lockStream(); }
    ~AudioLock() { device().unlockStream(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// ---- synthesizer state

static void resetSynth() {
    s_synth->reset();
    std::fill(std::begin(s_lastPitch), std::end(s_lastPitch), 8192);
}

static void applyGain() { s_synth->setGain(MidiSynth::gainForVolume(s_gameVolume) * float(s_playerVolume) / 100.0f); }

// An engine over the player's SoundFont file, or null (logged) when it is
// missing, too large or refused by the engine.
static std::unique_ptr<SynthEngine> playerSynth() {
    const char* path = s_playerSoundFont.c_str();
    boot_log("[MidiSynth] Carregando banco SoundFont do jogador %s...\n", path);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(s_playerSoundFont, ec);
    std::vector<uint8_t> sf;
    std::string error = "arquivo não encontrado ou ilegível";
    if (!ec && size > kMaxSoundFontBytes) error = "arquivo grande demais";
    else if (!ec && host::readFile(s_playerSoundFont, sf) && !sf.empty()) error.clear();
    std::unique_ptr<SynthEngine> synth;
    if (error.empty()) synth = device().newSynth(std::move(sf), s_sampleRate, error);
    if (synth) {
        boot_log("[MidiSynth] Sintetizador MIDI inicializado com sucesso! (%s, %ju bytes SF2)\n", path, size);
        return synth;
    }
    boot_log("[MidiSynth] AVISO: SoundFont %s não pôde ser usado (%s); usando o banco TimGM6mb.sf2.\n", path,
             error.c_str());
    device().soundFontFailed();
    return nullptr;
}

// An engine over the bundled SoundFont, or null (logged).
static std::unique_ptr<SynthEngine> bundledSynth() {
    boot_log("[MidiSynth] Carregando banco SoundFont TimGM6mb.sf2...\n");
    std::vector<uint8_t> sf;
    for (const char* name : kSoundFontNames) {
        sf = host::readAsset(name);
        if (!sf.empty()) break;
    }
    if (sf.empty()) {
        boot_log("[MidiSynth] AVISO: Banco de instrumentos soundfont/TimGM6mb.sf2 não encontrado.\n");
        return nullptr;
    }
    const size_t sfSize = sf.size();
    std::string error;
    auto synth = device().newSynth(std::move(sf), s_sampleRate, error);
    if (!synth) {
        boot_log("[MidiSynth] ERRO: Falha ao inicializar TinySoundFont a partir da memória.\n");
        return nullptr;
    }
    boot_log("[MidiSynth] Sintetizador MIDI inicializado com sucesso! (%zu bytes SF2)\n", sfSize);
    return synth;
}

static bool initLocked() {
    if (s_synth) return true;
    int freq = 0, channels = 0;
    if (device().outputFormat(freq, channels) && freq > 0 && channels > 0) {
        s_sampleRate = freq;
        s_channels = channels;
    } else {
        s_sampleRate = 44100;
        s_channels = 2;
    }
    if (!s_playerSoundFont.empty()) s_synth = playerSynth();
    if (!s_synth) s_synth = bundledSynth();
    if (!s_synth) return false;
    s_gameVolume = 100;
    applyGain();
    resetSynth();
    return true;
}

// Ends the song; returns it so that it is freed after the lock is released.
static std::unique_ptr<MidiSong> stopUnderAudioLock() {
    device().hookMusic(nullptr, nullptr);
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

void MidiSynth::setSoundFontFile(const std::string& path) {
    std::lock_guard<std::mutex> api(s_apiMutex);
    s_playerSoundFont = path;
}

void MidiSynth::setPlayerVolume(int volume) {
    std::lock_guard<std::mutex> api(s_apiMutex);
    s_playerVolume = std::clamp(volume, 0, 100);
    if (s_synth) applyGain();
}

bool MidiSynth::play(const uint8_t* data, size_t size, int loop) {
    std::lock_guard<std::mutex> api(s_apiMutex);
    if (!initLocked()) return false;
    // Read outside the audio lock: the callback goes on with the old song
    // meanwhile.
    auto song = std::make_unique<MidiSong>();
    const bool parsed = parseMidiFile(data, size, *song);
    // One song at a time: a song that the device decodes itself gives way too.
    if (parsed) device().haltMusic();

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
            device().hookMusic(audioCallback, &s_hookTag);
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
    if (!s_synth) return;
    s_gameVolume = volume;
    applyGain();
}

float MidiSynth::currentGain() {
    std::lock_guard<std::mutex> api(s_apiMutex);
    return s_synth ? s_synth->gain() : 0.0f;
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
    s_synth.reset();
}

// ---- the audio callback

static void applyMessage(const MidiMessage& m) {
    const int ch = m.status & 0x0F;
    switch (m.status & 0xF0) {
    case 0x80: s_synth->noteOff(ch, m.data1); break;
    // Velocity 0 is a note off for the engine as well.
    case 0x90: s_synth->noteOn(ch, m.data1, m.data2); break;
    case 0xB0: s_synth->controlChange(ch, m.data1, m.data2); break;
    // Channel 10 (index 9) takes its programs from the percussion bank.
    case 0xC0: s_synth->programChange(ch, m.data1); break;
    case 0xE0: {
        const int value = m.data2 << 7 | m.data1;
        if (value != s_lastPitch[ch]) {
            s_synth->pitchBend(ch, value);
            s_lastPitch[ch] = value;
        }
        break;
    }
    default: break;
    }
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
            s_synth->render(out, n, s_channels);
            out += size_t(n) * size_t(s_channels);
            framesLeft -= n;
            s_currentTimeMs += n * 1000.0 / s_sampleRate;
            continue;
        }
        // The song has ended.
        if (s_loopCount == 0) {
            std::memset(out, 0, size_t(framesLeft) * size_t(frameBytes));
            s_isPlaying = false;
            device().hookMusic(nullptr, nullptr);
            return;
        }
        if (s_loopCount > 0) s_loopCount--;
        resetSynth();
        s_currentMsg = 0;
        s_currentTimeMs = 0;
    }
}

}  // namespace zr

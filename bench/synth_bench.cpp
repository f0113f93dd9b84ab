// The MIDI synthesizer's cost: SoundFont start-up, reading a song, and
// rendering a busy General MIDI song through the audio callback in the
// mixer's 2048-frame buffers (CPU time against the song's length); and what
// one MIDI player's SDL_mixer fallback music costs when it is realized.
//
// zr_synth_bench [SECONDS]   (song length, default 60; run from the build
// directory, where "assets/soundfont/TimGM6mb.sf2" is found)

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/boot.h"
#include "midp/midi_synth.h"

using namespace zr;

namespace {

double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long rssMb() {
    long pages = 0, resident = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(f);
    }
    return resident * 4096 / (1024 * 1024);
}

struct Track {
    std::vector<uint8_t> bytes;
    uint32_t pending = 0;  // ticks since the last event
    void event(std::initializer_list<uint8_t> e) {
        uint8_t vlq[4];
        int n = 0;
        uint32_t d = pending;
        vlq[n++] = d & 0x7F;
        while (d >>= 7) vlq[n++] = uint8_t(0x80 | (d & 0x7F));
        while (n) bytes.push_back(vlq[--n]);
        bytes.insert(bytes.end(), e);
        pending = 0;
    }
};

// Format 0 at 140 beats a minute: chords on three channels, bass, an
// eighth-note lead, sustained strings and sixteenth-note drums, about
// twenty voices at once.
std::vector<uint8_t> busySong(int seconds) {
    Track t;
    t.event({0xFF, 0x51, 3, 0x06, 0x8A, 0x1B});  // 428571 us a beat
    const uint8_t programs[] = {0, 4, 24, 33, 80, 48};
    for (uint8_t ch = 0; ch < 6; ch++) t.event({uint8_t(0xC0 | ch), programs[ch]});
    const int beats = seconds * 140 / 60;
    const uint8_t roots[] = {48, 53, 55, 50};
    for (int beat = 0; beat < beats; beat++) {
        const uint8_t root = roots[(beat / 4) % 4];
        for (int step = 0; step < 4; step++) {  // sixteenths, 120 ticks each
            if (step == 0) {
                for (uint8_t ch = 0; ch < 3; ch++)
                    for (uint8_t n : {uint8_t(root + 12), uint8_t(root + 16), uint8_t(root + 19)})
                        t.event({uint8_t(0x90 | ch), n, 80});
                t.event({0x93, uint8_t(root - 12), 100});
                if (beat % 4 == 0) t.event({0x95, uint8_t(root + 24), 70});
                t.event({0x99, uint8_t(beat % 2 ? 38 : 36), 110});
            }
            if (step % 2 == 0) t.event({0x94, uint8_t(root + 24 + (beat * 3 + step) % 12), 90});
            t.event({0x99, 42, 70});
            t.pending += 120;
            if (step % 2 == 1) t.event({0x84, uint8_t(root + 24 + (beat * 3 + step - 1) % 12), 0});
        }
        for (uint8_t ch = 0; ch < 3; ch++)
            for (uint8_t n : {uint8_t(root + 12), uint8_t(root + 16), uint8_t(root + 19)})
                t.event({uint8_t(0x80 | ch), n, 0});
        t.event({0x83, uint8_t(root - 12), 0});
        if (beat % 4 == 3) t.event({0x85, uint8_t(roots[(beat / 4) % 4] + 24), 0});
    }
    t.event({0xFF, 0x2F, 0});
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    const uint32_t n = uint32_t(t.bytes.size());
    for (int i = 3; i >= 0; i--) f.push_back(uint8_t(n >> (8 * i)));
    f.insert(f.end(), t.bytes.begin(), t.bytes.end());
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const auto song = busySong(seconds);
    // The synthesizer engine is the host's, as in the program.
    installHostServices();

    double c0 = cpuSeconds(), w0 = wallSeconds();
    const long rss0 = rssMb();
    if (!MidiSynth::init()) {
        fprintf(stderr, "no SoundFont: run from the build directory\n");
        return 1;
    }
    printf("init: %.1f ms wall, %.1f ms CPU, +%ld MB resident\n", (wallSeconds() - w0) * 1e3,
           (cpuSeconds() - c0) * 1e3, rssMb() - rss0);

    c0 = cpuSeconds();
    if (!MidiSynth::play(song.data(), song.size(), 1)) return 1;
    printf("play (read %zu bytes of song): %.2f ms CPU\n", song.size(), (cpuSeconds() - c0) * 1e3);

    std::vector<uint8_t> buffer(2048 * 4);
    long buffers = 0;
    int peak = 0;
    c0 = cpuSeconds();
    while (MidiSynth::isPlaying()) {
        MidiSynth::audioCallback(nullptr, buffer.data(), int(buffer.size()));
        buffers++;
        const int16_t* s = reinterpret_cast<const int16_t*>(buffer.data());
        for (int i = 0; i < 4096; i++) peak = std::max(peak, std::abs(int(s[i])));
    }
    const double cpu = cpuSeconds() - c0;
    const double audio = buffers * 2048 / 44100.0;
    printf("render: %.1f s of song in %.2f s CPU: %.1f%% of one core in real time (%.3f ms a buffer); peak %d\n",
           audio, cpu, 100 * cpu / audio, cpu * 1e3 / double(buffers), peak);
    MidiSynth::shutdown();

    // What a MIDI player's SDL_mixer fallback music costs (its own
    // FluidSynth with its own SoundFont); realize loads it only when our
    // synthesizer cannot play.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) == 0) {
        std::vector<Mix_Music*> players;
        const long rss1 = rssMb();
        for (int i = 0; i < 5; i++) {
            w0 = wallSeconds();
            players.push_back(Mix_LoadMUS_RW(SDL_RWFromConstMem(song.data(), int(song.size())), 1));
            printf("fallback music %d: %.1f ms wall, %s, resident +%ld MB so far\n", i + 1, (wallSeconds() - w0) * 1e3,
                   players.back() ? "loaded" : Mix_GetError(), rssMb() - rss1);
        }
        for (Mix_Music* m : players) Mix_FreeMusic(m);
        Mix_CloseAudio();
    }
    SDL_Quit();
    return 0;
}

// Helpers of the media and synthesizer tests: small MIDI and WAV files made
// on the spot, the boot log captured in a file, a working directory where
// the asset reader finds the SoundFont, and 16-bit stereo buffer analysis.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/files.h"
#include "vm/log.h"

namespace zr::test {

// ---- Standard MIDI Files

// One track's events, each a delta time in ticks and its raw bytes.
struct MidiTrack {
    std::vector<uint8_t> bytes;
    MidiTrack& at(uint32_t delta, std::initializer_list<uint8_t> event) {
        uint8_t vlq[4];
        int n = 0;
        vlq[n++] = delta & 0x7F;
        while (delta >>= 7) vlq[n++] = uint8_t(0x80 | (delta & 0x7F));
        while (n) bytes.push_back(vlq[--n]);
        bytes.insert(bytes.end(), event);
        return *this;
    }
    MidiTrack& end(uint32_t delta = 0) { return at(delta, {0xFF, 0x2F, 0x00}); }
};

inline void putBe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; i--) out.push_back(uint8_t(v >> (8 * i)));
}

inline std::vector<uint8_t> midiFile(std::initializer_list<MidiTrack> tracks, uint16_t division = 480,
                                     uint16_t format = 1) {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    putBe(out, 6, 4);
    putBe(out, format, 2);
    putBe(out, uint32_t(tracks.size()), 2);
    putBe(out, division, 2);
    for (const MidiTrack& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        putBe(out, uint32_t(t.bytes.size()), 4);
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    }
    return out;
}

// One sustained organ note (program 19) that lasts the whole song:
// `ticks` at 120 beats a minute and 480 ticks a beat (480 ticks = 500 ms).
inline std::vector<uint8_t> sustainedNote(uint32_t ticks, uint8_t note = 60) {
    return midiFile({MidiTrack()
                         .at(0, {0xC0, 19})
                         .at(0, {0x90, note, 100})
                         .at(ticks, {0x80, note, 0})
                         .end()});
}

// ---- WAV

// 16-bit PCM stereo at 44100 Hz: `frames` frames of a square wave.
inline std::vector<uint8_t> wavFile(uint32_t frames) {
    const uint32_t dataBytes = frames * 4;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto put = [&](const char* s) {
        for (int i = 0; i < 4; i++) out.push_back(uint8_t(s[i]));
    };
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; i++) out.push_back(uint8_t(v >> (8 * i)));
    };
    put("RIFF");
    le(36 + dataBytes, 4);
    put("WAVE");
    put("fmt ");
    le(16, 4);
    le(1, 2);           // PCM
    le(2, 2);           // channels
    le(44100, 4);
    le(44100 * 4, 4);   // bytes a second
    le(4, 2);           // bytes a frame
    le(16, 2);          // bits
    put("data");
    le(dataBytes, 4);
    for (uint32_t i = 0; i < frames; i++) {
        const uint16_t v = (i / 50) % 2 ? 0x2000 : 0xE000;
        le(v, 2);
        le(v, 2);
    }
    return out;
}

// ---- 16-bit stereo audio

inline int peakOf(const int16_t* s, size_t samples) {
    int peak = 0;
    for (size_t i = 0; i < samples; i++) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// Index of the first and one past the last frame whose samples are above
// `floor` in magnitude; {0, 0} when there is none.
inline std::pair<size_t, size_t> soundingFrames(const std::vector<int16_t>& s, int floor = 2) {
    size_t first = SIZE_MAX, last = 0;
    for (size_t i = 0; i < s.size(); i++)
        if (std::abs(int(s[i])) > floor) {
            first = std::min(first, i / 2);
            last = i / 2 + 1;
        }
    return first == SIZE_MAX ? std::make_pair(size_t(0), size_t(0)) : std::make_pair(first, last);
}

// ---- environment

// A temporary working directory for one test, with the boot log written to
// a file in it; `withSoundFont` makes the host's SoundFont readable as
// "assets/soundfont/TimGM6mb.sf2".
class AudioScene {
public:
    explicit AudioScene(bool withSoundFont = true) : cwd_(dir_.path) {
        if (withSoundFont) fs::create_directory_symlink(ZR_ASSET_DIR, dir_.path / "assets");
        bootLogOpen((dir_.path / "test.log").c_str());
    }
    ~AudioScene() { bootLogClose(); }
    std::string log() const {
        bootLogFlush();
        return readText(dir_.path / "test.log");
    }
    bool logged(const std::string& line) const { return log().find(line) != std::string::npos; }
    const fs::path& path() const { return dir_.path; }

private:
    TempDir dir_;
    ScopedCwd cwd_;
};

inline size_t soundFontBytes() { return size_t(fs::file_size(fs::path(ZR_ASSET_DIR) / "soundfont/TimGM6mb.sf2")); }

}  // namespace zr::test

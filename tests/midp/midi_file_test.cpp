// The Standard MIDI File reader: timing, track merging, what is kept, and
// which bytes are refused.

#include <cstring>

#include "midp/audio_support.h"
#include "midp/midi_file.h"

using namespace zr;
using namespace zr::test;

namespace {

MidiSong parse(const std::vector<uint8_t>& bytes) {
    MidiSong song;
    EXPECT_TRUE(parseMidiFile(bytes.data(), bytes.size(), song));
    return song;
}

}  // namespace

// Track 0 holds the tempo map, track 1 the notes: times follow the tempo
// in force, simultaneous events keep track order then file order, running
// status is honoured, and the song lasts until its last end-of-track.
TEST(MidiFile, TimesFollowTheTempoMapAcrossTracks) {
    const auto bytes = midiFile({
        MidiTrack()
            .at(0, {0xB0, 7, 90})                    // a control change in the tempo track, at 0
            .at(480, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40})  // 60 beats a minute from 500 ms on
            .end(480),                               // 1000 ms later: 1500 ms
        MidiTrack()
            .at(0, {0x91, 60, 100})
            .at(0, {64, 100})                        // running status: a second note on
            .at(480, {0x81, 60, 0})                  // at 500 ms
            .at(240, {0xE1, 0x00, 0x50})             // 500 ms at the new tempo: 1000 ms
            .end(0),
    });
    const MidiSong song = parse(bytes);
    ASSERT_EQ(song.messages.size(), 5u);
    const struct {
        double ms;
        uint8_t status, d1, d2;
    } want[] = {{0, 0xB0, 7, 90}, {0, 0x91, 60, 100}, {0, 0x91, 64, 100}, {500, 0x81, 60, 0}, {1000, 0xE1, 0, 0x50}};
    for (size_t i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(song.messages[i].timeMs, want[i].ms);
        EXPECT_EQ(song.messages[i].status, want[i].status);
        EXPECT_EQ(song.messages[i].data1, want[i].d1);
        EXPECT_EQ(song.messages[i].data2, want[i].d2);
    }
    EXPECT_DOUBLE_EQ(song.lengthMs, 1500.0);  // the tempo track's end, after the last message
}

// Only note off/on, control change, program change and pitch bend are
// kept; a trailing rest still counts towards the length.
TEST(MidiFile, KeepsOnlyThePlayableMessages) {
    const auto bytes = midiFile({MidiTrack()
                                     .at(0, {0xF0, 3, 0x7E, 0x09, 0xF7})     // system exclusive
                                     .at(0, {0xFF, 0x03, 2, 'h', 'i'})       // track name
                                     .at(0, {0xC9, 0})                       // program change, drums
                                     .at(0, {0xA0, 60, 10})                  // key pressure
                                     .at(0, {0xD0, 10})                      // channel pressure
                                     .at(960, {0x99, 36, 0})                 // note on, velocity 0
                                     .end(480)},
                                480, 0);
    const MidiSong song = parse(bytes);
    ASSERT_EQ(song.messages.size(), 2u);
    EXPECT_EQ(song.messages[0].status, 0xC9);
    EXPECT_EQ(song.messages[1].status, 0x99);
    EXPECT_DOUBLE_EQ(song.messages[1].timeMs, 1000.0);
    EXPECT_DOUBLE_EQ(song.lengthMs, 1500.0);
}

TEST(MidiFile, SmpteTimingIgnoresTempo) {
    // 25 frames a second, 40 ticks a frame: one tick is one millisecond.
    const auto bytes = midiFile({MidiTrack()
                                     .at(0, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40})
                                     .at(250, {0x90, 60, 100})
                                     .end(100)},
                                0xE728, 0);
    const MidiSong song = parse(bytes);
    ASSERT_EQ(song.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(song.messages[0].timeMs, 250.0);
    EXPECT_DOUBLE_EQ(song.lengthMs, 350.0);
}

// A track cut short keeps what was read before the cut; chunks of other
// kinds are skipped.
TEST(MidiFile, CutTrackKeepsItsEventsAndUnknownChunksAreSkipped) {
    auto bytes = midiFile({MidiTrack().at(0, {0x90, 60, 100}).at(480, {0x80, 60, 0}).at(0, {0x90, 62, 100})});
    bytes.resize(bytes.size() - 1);  // the last note on loses its velocity
    const MidiSong cut = parse(bytes);
    ASSERT_EQ(cut.messages.size(), 2u);
    EXPECT_DOUBLE_EQ(cut.lengthMs, 500.0);

    // An "XFIH" chunk between the header and the track.
    auto withChunk = midiFile({MidiTrack().at(0, {0x90, 60, 100}).end(10)});
    const uint8_t chunk[] = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 0xAB, 0xCD};
    withChunk.insert(withChunk.begin() + 14, std::begin(chunk), std::end(chunk));
    EXPECT_EQ(parse(withChunk).messages.size(), 1u);
}

TEST(MidiFile, RefusesWhatIsNoMidiFile) {
    const auto good = midiFile({MidiTrack().at(0, {0x90, 60, 100}).end(10)});
    auto patched = [&](size_t at, std::initializer_list<uint8_t> with) {
        auto b = good;
        for (uint8_t v : with) b.at(at++) = v;
        return b;
    };
    auto trackOf = [](std::initializer_list<uint8_t> body) {
        MidiTrack t;
        t.bytes = body;
        return midiFile({t});
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 13)},
        {"a WAV file", wavFile(100)},
        {"header length 5", patched(4, {0, 0, 0, 5})},
        {"header longer than the file", patched(4, {0, 0, 1, 0})},
        {"format 3", patched(8, {0, 3})},
        {"no tracks", patched(10, {0, 0})},
        {"division 0", patched(12, {0, 0})},
        {"SMPTE at 23 frames", patched(12, {0xE9, 40})},
        {"no MTrk chunk", patched(14, {'M', 'T', 'r', 'x'})},
        {"data byte without running status", trackOf({0x00, 60, 100})},
        {"five-byte delta time", trackOf({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})},
        {"system common message", trackOf({0x00, 0xF2, 0x00, 0x00})},
    };
    for (const auto& c : cases) {
        MidiSong song;
        EXPECT_FALSE(parseMidiFile(c.bytes.data(), c.bytes.size(), song)) << c.what;
    }
    MidiSong song;
    EXPECT_FALSE(parseMidiFile(nullptr, 100, song));
    EXPECT_TRUE(parseMidiFile(good.data(), good.size(), song));
}

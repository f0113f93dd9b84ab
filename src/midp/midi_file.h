// Standard MIDI Files read into one time-ordered list of channel messages
// with their times in milliseconds: the song the synthesizer plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr {

struct MidiMessage {
    double timeMs;   // from the start of the song
    uint8_t status;  // message type in the high nibble, channel in the low one
    uint8_t data1;   // note, controller or program; pitch bend: low 7 bits
    uint8_t data2;   // velocity or value; pitch bend: high 7 bits
};

struct MidiSong {
    // Note off and on, control change, program change and pitch bend, in
    // playing order (tracks merged; equal times keep track, then file order).
    std::vector<MidiMessage> messages;
    // Where the song ends: its last end-of-track, or its last message when
    // that comes later. A pass (and a loop's restart) lasts this long.
    double lengthMs = 0;
};

// Reads format 0, 1 and 2 files, with tempo changes (from any track) or
// SMPTE timing. False when the bytes are no MIDI file: too short, no
// "MThd" header, an impossible header, no "MTrk" chunk, or an event that
// has neither a status byte nor a running status. A track that is cut
// short keeps the events read before the cut.
bool parseMidiFile(const uint8_t* data, size_t size, MidiSong& song);

}  // namespace zr

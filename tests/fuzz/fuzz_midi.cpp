// Standard MIDI files as the synthesizer reads them, and the song they give.
#include <cmath>
#include <cstdlib>

#include "midp/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zr::MidiSong song;
    if (!zr::parseMidiFile(data, size, song)) return 0;
    // A song is in time order and ends after its last message.
    double last = 0;
    for (const zr::MidiMessage& m : song.messages) {
        if (!(m.timeMs >= last) || !std::isfinite(m.timeMs)) abort();
        last = m.timeMs;
    }
    if (!song.messages.empty() && song.lengthMs < last) abort();
    return 0;
}

#include "midp/midi_file.h"

#include <algorithm>
#include <cstring>

namespace zr {

namespace {

enum class Read { Ok, Cut, Bad };

// One event of one track, before the tracks are merged and timed.
struct TrackEvent {
    enum Type : uint8_t { Channel, Tempo, EndOfTrack };
    uint64_t tick;
    Type type;
    uint8_t status, data1, data2;
    uint32_t usPerQuarter;
};

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// A variable-length quantity: at most four bytes of seven bits.
Read readVlq(const uint8_t* p, size_t end, size_t& pos, uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; i++) {
        if (pos >= end) return Read::Cut;
        const uint8_t b = p[pos++];
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) return Read::Ok;
    }
    return Read::Bad;
}

bool keepsMessage(uint8_t type) {
    return type == 0x80 || type == 0x90 || type == 0xB0 || type == 0xC0 || type == 0xE0;
}

// Appends the events of the track in p[pos, end). False for a malformed
// event; a cut at the end of the data just ends the track.
bool readTrack(const uint8_t* p, size_t pos, size_t end, std::vector<TrackEvent>& out) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (pos < end) {
        uint32_t delta, len;
        Read r = readVlq(p, end, pos, delta);
        if (r != Read::Ok) return r == Read::Cut;
        tick += delta;
        if (pos >= end) return true;
        uint8_t status = p[pos];
        if (status & 0x80) pos++;
        else if (running) status = running;
        else return false;

        if (status == 0xFF) {  // meta event
            if (pos >= end) return true;
            const uint8_t type = p[pos++];
            if ((r = readVlq(p, end, pos, len)) != Read::Ok) return r == Read::Cut;
            if (len > end - pos) return true;
            if (type == 0x2F) {
                out.push_back({tick, TrackEvent::EndOfTrack, 0, 0, 0, 0});
                return true;
            }
            if (type == 0x51 && len >= 3)
                out.push_back({tick, TrackEvent::Tempo, 0, 0, 0,
                               uint32_t(p[pos]) << 16 | uint32_t(p[pos + 1]) << 8 | p[pos + 2]});
            pos += len;
        } else if (status == 0xF0 || status == 0xF7) {  // system exclusive
            if ((r = readVlq(p, end, pos, len)) != Read::Ok) return r == Read::Cut;
            if (len > end - pos) return true;
            pos += len;
        } else if (status > 0xF0) {  // system common and real-time messages have no place in a file
            return false;
        } else {
            running = status;
            const uint8_t type = status & 0xF0;
            const size_t n = (type == 0xC0 || type == 0xD0) ? 1 : 2;
            if (n > end - pos) return true;
            const uint8_t d1 = p[pos] & 0x7F, d2 = n == 2 ? p[pos + 1] & 0x7F : 0;
            pos += n;
            if (keepsMessage(type)) out.push_back({tick, TrackEvent::Channel, status, d1, d2, 0});
        }
    }
    return true;
}

}  // namespace

bool parseMidiFile(const uint8_t* data, size_t size, MidiSong& song) {
    song = MidiSong{};
    if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
    const uint32_t headerLen = be32(data + 4);
    if (headerLen < 6 || headerLen > size - 8) return false;
    const uint16_t format = be16(data + 8), trackCount = be16(data + 10), division = be16(data + 12);
    if (format > 2 || trackCount == 0 || division == 0) return false;

    // Milliseconds per tick: from the tempo (default 120 beats a minute),
    // or fixed by SMPTE frames.
    const bool smpte = division & 0x8000;
    double msPerTick = 500000.0 / division / 1000.0;
    if (smpte) {
        const int fps = -int8_t(division >> 8), ticksPerFrame = division & 0xFF;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0) return false;
        msPerTick = 1000.0 / ((fps == 29 ? 29.97 : fps) * ticksPerFrame);
    }

    std::vector<TrackEvent> events;
    size_t pos = 8 + size_t(headerLen);
    int tracks = 0;
    while (tracks < trackCount && size - pos >= 8) {
        const size_t body = pos + 8;
        const size_t end = body + std::min<size_t>(be32(data + pos + 4), size - body);
        if (std::memcmp(data + pos, "MTrk", 4) == 0) {  // other chunks are skipped
            if (!readTrack(data, body, end, events)) return false;
            tracks++;
        }
        pos = end;
    }
    if (tracks == 0) return false;

    // Tracks were read one after the other: a stable sort by tick merges
    // them and keeps the file order of simultaneous events.
    std::stable_sort(events.begin(), events.end(),
                     [](const TrackEvent& a, const TrackEvent& b) { return a.tick < b.tick; });
    double ms = 0;
    uint64_t lastTick = 0;
    for (const TrackEvent& e : events) {
        ms += double(e.tick - lastTick) * msPerTick;
        lastTick = e.tick;
        switch (e.type) {
        case TrackEvent::Channel: song.messages.push_back({ms, e.status, e.data1, e.data2}); break;
        case TrackEvent::Tempo:
            if (!smpte) msPerTick = e.usPerQuarter / 1000.0 / division;
            break;
        case TrackEvent::EndOfTrack: song.lengthMs = std::max(song.lengthMs, ms); break;
        }
    }
    if (!song.messages.empty()) song.lengthMs = std::max(song.lengthMs, song.messages.back().timeMs);
    return true;
}

}  // namespace zr

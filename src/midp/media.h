// javax.microedition.media objects: a Player over media bytes (a WAV chunk
// or a MIDI song, through the sound device and the synthesizer), and the volume
// control of a player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vm/vm.h"

namespace zr {

// MIDP player states.
enum PlayerState : int32_t {
    kPlayerClosed = 0,
    kPlayerUnrealized = 100,
    kPlayerRealized = 200,
    kPlayerPrefetched = 300,
    kPlayerStarted = 400,
};

// The media bytes are native data: they are neither traced nor counted in
// the heap size (48 bytes).
struct PlayerObj final : Object {
    std::vector<uint8_t> data;  // empty for a player made from a locator
    std::string contentType;    // the stream's content type, or the locator (UTF-8)
    int32_t loopCount = 1;
    int32_t state = kPlayerUnrealized;
    int32_t volume = 100;       // 0..100
    void* mixHandle = nullptr;  // the device's music when isMidi, else its sample; null until realized
    bool isMidi = false;        // decided at realize

    PlayerObj() = default;
    ~PlayerObj();
    // Frees the device's handle, if any.
    void freeHandle();
};

struct VolumeControlObj final : Object {
    PlayerObj* player = nullptr;  // null: controls nothing
    void trace(std::vector<Object*>& out) const {
        if (player) out.push_back(player);
    }
};

// A WAV file whose chunks (or RIFF header) declare more bytes than the
// file holds has those sizes cut to what is there, so the decoder never
// allocates for data that does not exist; other files are left as they are.
void boundWaveChunks(std::vector<uint8_t>& bytes);

}  // namespace zr

// javax.microedition.media: Manager, Player, controls.
//
// Sampled sounds (WAV) become the sound device's samples on its channels;
// MIDI songs go to the synthesizer, and to the device's own music decoder
// when the synthesizer cannot play them. Nothing here fails towards the
// game: a sound that cannot be loaded or played is logged and stays silent.
//
// Player and control natives do nothing for a null receiver (no
// exception), nor for a receiver of any other kind.

#include "midp/media.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "midp/device.h"
#include "midp/midi_synth.h"
#include "midp/midp.h"
#include "natives/natives.h"
#include "vm/log.h"

namespace zr {

static const char* const kPlayerClass = "javax/microedition/media/PlayerImpl";
static const char* const kVolumeControlClass = "javax/microedition/media/VolumeControlImpl";

PlayerObj::~PlayerObj() { freeHandle(); }

void PlayerObj::freeHandle() {
    if (!mixHandle) return;
    if (isMidi) device().freeMusic(mixHandle);
    else device().freeSample(mixHandle);
    mixHandle = nullptr;
}

// The device's channel calls must not be made unless it is open: after it
// closes (the host closes it while Java threads may still run) they would
// reach freed channel records.
static bool mixerOpen() { return device().soundOpen(); }

static PlayerObj* playerOf(Object* o) {
    return (o && o->kind == Kind::PlayerObj) ? static_cast<PlayerObj*>(o) : nullptr;
}

static PlayerObj* newPlayer(VM& vm, const std::string& contentType) {
    PlayerObj* p = vm.alloc<PlayerObj>(vm.mustClass(kPlayerClass), Kind::PlayerObj);
    p->contentType = contentType;
    return p;
}

void boundWaveChunks(std::vector<uint8_t>& bytes) {
    const auto u32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return;
    if (u32(4) > bytes.size() - 8) put32(4, uint32_t(std::min<size_t>(bytes.size() - 8, UINT32_MAX)));
    // A pad byte may step past the end: `at` is tested before it is used.
    for (size_t at = 12; at < bytes.size() && bytes.size() - at >= 8;) {
        const size_t room = bytes.size() - at - 8;
        uint32_t size = u32(at + 4);
        if (size > room) {
            size = uint32_t(std::min<size_t>(room, UINT32_MAX));
            put32(at + 4, size);
        }
        at += 8 + size + (size & 1);
    }
}

static bool looksLikeMidi(const PlayerObj* p) {
    const std::string& type = p->contentType;
    if (type.find("midi") != std::string::npos || type.find(".mid") != std::string::npos) return true;
    return p->data.size() > 3 && std::equal(p->data.begin(), p->data.begin() + 4, "MThd");
}

// ---- Manager

static void Manager_createPlayer_stream(VM& vm, Value* args, Value* result) {
    Object* stream = args[0].ref;
    if (!stream) vm.npe();
    // The whole buffer of the byte-array stream at the end of a chain of
    // data streams, however much of it was already read.
    while (stream && stream->kind == Kind::Dis) stream = static_cast<Dis*>(stream)->inner;
    PlayerObj* p = newPlayer(vm, getStrUtf8(args[1].ref));
    if (stream && stream->kind == Kind::Bais) p->data = static_cast<Bais*>(stream)->buf;
    result->ref = p;
}

static void Manager_createPlayer_locator(VM& vm, Value* args, Value* result) {
    result->ref = newPlayer(vm, getStrUtf8(args[0].ref));
}

// ---- Player

static void Player_realize(VM&, Value* args, Value*) {
    PlayerObj* p = playerOf(args[0].ref);
    if (!p || p->state >= kPlayerRealized) return;
    p->state = kPlayerRealized;
    if (p->data.empty() || p->mixHandle) return;
    if (looksLikeMidi(p)) {
        p->isMidi = true;
        // Our synthesizer plays every song from its one SoundFont; SDL_mixer
        // would load a SoundFont of its own for each song it holds, so its
        // copy is made only when ours cannot play.
        void* music = nullptr;
        if (mixerOpen() && !MidiSynth::init()) music = device().loadMusic(p->data.data(), p->data.size());
        p->mixHandle = music;
        boot_log("[Audio] Carregado MIDI %s (%zu bytes, Mix_LoadMUS=%p)\n", p->contentType.c_str(), p->data.size(),
                 music);
    } else {
        p->isMidi = false;
        boundWaveChunks(p->data);
        std::string error;
        void* sample = device().loadSample(p->data.data(), p->data.size(), error);
        p->mixHandle = sample;
        if (!sample)
            boot_log("[Audio] Falha ao carregar WAV %s (%zu bytes): %s\n", p->contentType.c_str(), p->data.size(),
                     error.c_str());
    }
}

static void Player_prefetch(VM&, Value* args, Value*) {
    PlayerObj* p = playerOf(args[0].ref);
    if (p && p->state < kPlayerPrefetched) p->state = kPlayerPrefetched;
}

static void Player_start(VM&, Value* args, Value*) {
    PlayerObj* p = playerOf(args[0].ref);
    if (!p) return;
    p->state = kPlayerStarted;
    if (p->isMidi) {
        if (!MidiSynth::play(p->data.data(), p->data.size(), p->loopCount) && p->mixHandle && mixerOpen())
            device().playMusic(p->mixHandle, p->loopCount);
    } else if (p->mixHandle && mixerOpen()) {
        // Only "forever" repeats a sound effect.
        device().playSample(p->mixHandle, p->loopCount == -1);
    }
}

static void Player_stop(VM&, Value* args, Value*) {
    PlayerObj* p = playerOf(args[0].ref);
    if (!p) return;
    if (p->isMidi) {
        MidiSynth::stop();
        if (p->mixHandle && mixerOpen()) device().haltMusic();
    } else if (p->mixHandle && mixerOpen()) {
        device().haltSamples();  // every sound effect, not only this one
    }
    p->state = kPlayerPrefetched;
}

static void Player_close(VM&, Value* args, Value*) {
    PlayerObj* p = playerOf(args[0].ref);
    if (!p) return;
    if (p->isMidi) MidiSynth::stop();
    else if (p->mixHandle && mixerOpen()) device().haltSamples();
    // A later realize loads the bytes again.
    p->freeHandle();
    p->state = kPlayerClosed;
}

static void Player_getState(VM&, Value* args, Value* result) {
    PlayerObj* p = playerOf(args[0].ref);
    result->i = p ? p->state : kPlayerClosed;
}

static void Player_setLoopCount(VM&, Value* args, Value*) {
    if (PlayerObj* p = playerOf(args[0].ref)) p->loopCount = args[1].i;
}

// No player event is ever sent.
static void Player_addPlayerListener(VM&, Value*, Value*) {}

static void PlayerImpl_setMediaTime(VM&, Value* args, Value* result) { result->j = args[1].j; }

static void PlayerImpl_getControl(VM& vm, Value* args, Value* result) {
    result->ref = nullptr;
    if (getStrUtf8(args[1].ref) != "VolumeControl") return;
    VolumeControlObj* c = vm.alloc<VolumeControlObj>(vm.mustClass(kVolumeControlClass), Kind::VolumeControlObj);
    c->player = playerOf(args[0].ref);
    result->ref = c;
}

// ---- controls

static void VolumeControl_setLevel(VM&, Value* args, Value* result) {
    const int32_t level = args[1].i;
    result->i = level;
    Object* o = args[0].ref;
    if (!o || o->kind != Kind::VolumeControlObj) return;
    PlayerObj* p = static_cast<VolumeControlObj*>(o)->player;
    if (!p) return;
    p->volume = level;
    if (p->isMidi) {
        if (p->mixHandle && mixerOpen()) device().setMusicVolume(level);
        MidiSynth::setVolume(level);
    } else if (mixerOpen()) {
        device().setSampleVolume(level);
    }
}

static void MIDIControl_shortMidiEvent(VM&, Value*, Value*) {}

static const NativeEntry kMediaNatives[] = {
    {"javax/microedition/media/Manager.createPlayer:(Ljava/io/InputStream;Ljava/lang/String;)Ljavax/microedition/media/Player;",
     Manager_createPlayer_stream},
    {"javax/microedition/media/Manager.createPlayer:(Ljava/lang/String;)Ljavax/microedition/media/Player;",
     Manager_createPlayer_locator},
    {"javax/microedition/media/Player.addPlayerListener:(Ljavax/microedition/media/PlayerListener;)V",
     Player_addPlayerListener},
    {"javax/microedition/media/Player.close:()V", Player_close},
    {"javax/microedition/media/Player.getState:()I", Player_getState},
    {"javax/microedition/media/Player.prefetch:()V", Player_prefetch},
    {"javax/microedition/media/Player.realize:()V", Player_realize},
    {"javax/microedition/media/Player.setLoopCount:(I)V", Player_setLoopCount},
    {"javax/microedition/media/Player.start:()V", Player_start},
    {"javax/microedition/media/Player.stop:()V", Player_stop},
    {"javax/microedition/media/PlayerImpl.setMediaTime:(J)J", PlayerImpl_setMediaTime},
    {"javax/microedition/media/PlayerImpl.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;",
     PlayerImpl_getControl},
    {"javax/microedition/media/Controllable.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;",
     PlayerImpl_getControl},
    {"javax/microedition/media/control/VolumeControl.setLevel:(I)I", VolumeControl_setLevel},
    {"javax/microedition/media/VolumeControlImpl.setLevel:(I)I", VolumeControl_setLevel},
    {"javax/microedition/media/control/MIDIControl.shortMidiEvent:(III)V", MIDIControl_shortMidiEvent},
};

void registerMedia(VM& vm) { registerTable(vm, kMediaNatives); }

}  // namespace zr

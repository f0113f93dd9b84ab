// javax.microedition.media: Manager, Player, controls.
//
// TODO: media players and the MIDI synthesizer are not implemented yet.
// Until they are, Manager.createPlayer raises MediaException (the game
// plays no sound and goes on), so no player object ever exists; the Player
// and control keys are bound to harmless stand-ins that do nothing and
// return neutral values, so that no call ends in a fatal missing method.

#include "midp/midp.h"
#include "natives/natives.h"

namespace zr {

static void Manager_createPlayer(VM& vm, Value*, Value*) {
    vm.throwNew("javax/microedition/media/MediaException", "media players are not available yet");
}

static void Player_nothing(VM&, Value*, Value*) {}

static void Player_getState(VM&, Value*, Value* result) { result->i = 0; }  // CLOSED

// Both return their argument.
static void PlayerImpl_setMediaTime(VM&, Value* args, Value* result) { result->j = args[1].j; }
static void VolumeControl_setLevel(VM&, Value* args, Value* result) { result->i = args[1].i; }

static void PlayerImpl_getControl(VM&, Value*, Value* result) { result->ref = nullptr; }

static const NativeEntry kMediaNatives[] = {
    {"javax/microedition/media/Manager.createPlayer:(Ljava/io/InputStream;Ljava/lang/String;)Ljavax/microedition/media/Player;",
     Manager_createPlayer},
    {"javax/microedition/media/Manager.createPlayer:(Ljava/lang/String;)Ljavax/microedition/media/Player;",
     Manager_createPlayer},
    {"javax/microedition/media/Player.addPlayerListener:(Ljavax/microedition/media/PlayerListener;)V", Player_nothing},
    {"javax/microedition/media/Player.close:()V", Player_nothing},
    {"javax/microedition/media/Player.getState:()I", Player_getState},
    {"javax/microedition/media/Player.prefetch:()V", Player_nothing},
    {"javax/microedition/media/Player.realize:()V", Player_nothing},
    {"javax/microedition/media/Player.setLoopCount:(I)V", Player_nothing},
    {"javax/microedition/media/Player.start:()V", Player_nothing},
    {"javax/microedition/media/Player.stop:()V", Player_nothing},
    {"javax/microedition/media/PlayerImpl.setMediaTime:(J)J", PlayerImpl_setMediaTime},
    {"javax/microedition/media/PlayerImpl.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;",
     PlayerImpl_getControl},
    {"javax/microedition/media/Controllable.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;",
     PlayerImpl_getControl},
    {"javax/microedition/media/control/VolumeControl.setLevel:(I)I", VolumeControl_setLevel},
    {"javax/microedition/media/VolumeControlImpl.setLevel:(I)I", VolumeControl_setLevel},
    {"javax/microedition/media/control/MIDIControl.shortMidiEvent:(III)V", Player_nothing},
};

void registerMedia(VM& vm) { registerTable(vm, kMediaNatives); }

}  // namespace zr

// javax.microedition.midlet.MIDlet and javax.microedition.io.Connector: the
// application properties, the exit, and what the host does not offer
// (platform requests, network connections).

#include <unistd.h>

#include <cstdio>

#include "midp/midp.h"
#include "midp/record_store.h"
#include "natives/natives.h"
#include "vm/log.h"

namespace zr {

static void MIDlet_init(VM&, Value*, Value*) {}

static void MIDlet_getAppProperty(VM& vm, Value* args, Value* result) {
    Object* name = nonNull(vm, args[1].ref);
    auto it = vm.appProperties.find(getStrUtf8(name));
    result->ref = it == vm.appProperties.end() ? nullptr : vm.newStrUtf8(it->second);
}

static void MIDlet_notifyDestroyed(VM& vm, Value*, Value*) {
    // At once, without the host shutdown. Settings are written whenever they
    // change; a record store only at its close, so one the game left open
    // with changes is written now instead of losing them.
    flushOpenRecordStores(vm);
    fflush(stdout);
    fflush(stderr);
    bootLogFlush();
    _exit(0);
}

static void MIDlet_platformRequest(VM&, Value*, Value* result) { result->i = 0; }

static void Connector_open(VM& vm, Value*, Value*) {
    vm.throwNew("java/io/IOException", "Connector.open nao suportado");
}

static const NativeEntry kMidletNatives[] = {
    {"javax/microedition/midlet/MIDlet.<init>:()V", MIDlet_init},
    {"javax/microedition/midlet/MIDlet.getAppProperty:(Ljava/lang/String;)Ljava/lang/String;", MIDlet_getAppProperty},
    {"javax/microedition/midlet/MIDlet.notifyDestroyed:()V", MIDlet_notifyDestroyed},
    {"javax/microedition/midlet/MIDlet.platformRequest:(Ljava/lang/String;)Z", MIDlet_platformRequest},
    {"javax/microedition/io/Connector.open:(Ljava/lang/String;)Ljavax/microedition/io/Connection;", Connector_open},
};

void registerMidlet(VM& vm) { registerTable(vm, kMidletNatives); }

}  // namespace zr

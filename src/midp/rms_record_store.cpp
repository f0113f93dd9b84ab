// javax.microedition.rms.RecordStore.
//
// TODO: record stores are not implemented yet (".rms" files under the
// storage directory). Until they are, every RecordStore method raises
// RecordStoreException, so a game cannot save or load its progress; the
// keys are bound so that the failure is a catchable Java exception and not
// a fatal "método não encontrado".

#include "midp/midp.h"
#include "natives/natives.h"

namespace zr {

static void RecordStore_unavailable(VM& vm, Value*, Value*) {
    vm.throwNew("javax/microedition/rms/RecordStoreException", "record stores are not available yet");
}

static const NativeEntry kRecordStoreNatives[] = {
    {"javax/microedition/rms/RecordStore.openRecordStore:(Ljava/lang/String;Z)Ljavax/microedition/rms/RecordStore;",
     RecordStore_unavailable},
    {"javax/microedition/rms/RecordStore.addRecord:([BII)I", RecordStore_unavailable},
    {"javax/microedition/rms/RecordStore.setRecord:(I[BII)V", RecordStore_unavailable},
    {"javax/microedition/rms/RecordStore.getRecord:(I)[B", RecordStore_unavailable},
    {"javax/microedition/rms/RecordStore.getRecordSize:(I)I", RecordStore_unavailable},
    {"javax/microedition/rms/RecordStore.getNextRecordID:()I", RecordStore_unavailable},
    {"javax/microedition/rms/RecordStore.getNumRecords:()I", RecordStore_unavailable},
    {"javax/microedition/rms/RecordStore.closeRecordStore:()V", RecordStore_unavailable},
    {"javax/microedition/rms/RecordStore.deleteRecordStore:(Ljava/lang/String;)V", RecordStore_unavailable},
};

void registerRecordStore(VM& vm) { registerTable(vm, kRecordStoreNatives); }

}  // namespace zr

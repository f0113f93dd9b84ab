package com.pqm.io;

import java.util.Hashtable;
import javax.microedition.rms.RecordStore;
import javax.microedition.rms.RecordStoreException;

// The game's save files: record stores opened once, cached by name and
// kept open; a save changes record 1 without closing the store.
public class XFile {
    public static Hashtable store = new Hashtable();
    public static RecordStore held;  // a reference the reset does not clear

    static RecordStore open(String name) throws RecordStoreException {
        RecordStore rs = (RecordStore) store.get(name);
        if (rs == null) {
            rs = RecordStore.openRecordStore(name, true);
            store.put(name, rs);
            held = rs;
        }
        return rs;
    }

    public static void save(String name, String text) throws RecordStoreException {
        RecordStore rs = open(name);
        byte[] b = text.getBytes();
        if (rs.getNumRecords() == 0) rs.addRecord(b, 0, b.length);
        else rs.setRecord(1, b, 0, b.length);
    }

    public static String load(String name) throws RecordStoreException {
        byte[] b = open(name).getRecord(1);
        return new String(b);
    }

    public static String loadHeld() throws RecordStoreException {
        return new String(held.getRecord(1));
    }
}

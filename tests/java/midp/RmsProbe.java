import javax.microedition.rms.InvalidRecordIDException;
import javax.microedition.rms.RecordStore;
import javax.microedition.rms.RecordStoreException;
import javax.microedition.rms.RecordStoreNotFoundException;

// Record stores as a game uses them: a slot saved and loaded back, and the
// exceptions it catches by their classes.
public class RmsProbe {
    static String saveThenLoad(String name) {
        try {
            RecordStore rs = RecordStore.openRecordStore(name, true);
            byte[] slot = new byte[] {10, 20, 30, -40};
            rs.addRecord(slot, 0, 4);
            rs.addRecord(slot, 1, 2);
            rs.setRecord(1, slot, 3, 1);
            rs.closeRecordStore();

            RecordStore back = RecordStore.openRecordStore(name, false);
            StringBuffer sb = new StringBuffer();
            sb.append(back.getNumRecords()).append(' ').append(back.getNextRecordID());
            for (int id = 1; id < back.getNextRecordID(); id++) {
                byte[] r = back.getRecord(id);
                sb.append(" [");
                for (int i = 0; i < r.length; i++) {
                    if (i > 0) sb.append(',');
                    sb.append(r[i]);
                }
                sb.append(']');
            }
            back.closeRecordStore();
            return sb.toString();
        } catch (RecordStoreException e) {
            return "failed";
        }
    }

    static String openMissing(String name) {
        try {
            RecordStore.openRecordStore(name, false);
            return "opened";
        } catch (RecordStoreNotFoundException e) {
            return "not found: " + e.getMessage();
        } catch (RecordStoreException e) {
            return "other";
        }
    }

    static String readPastTheEnd(String name) {
        try {
            RecordStore rs = RecordStore.openRecordStore(name, true);
            rs.getRecord(rs.getNextRecordID());
            return "read";
        } catch (InvalidRecordIDException e) {
            return "invalid id";
        } catch (RecordStoreException e) {
            return "other";
        }
    }
}

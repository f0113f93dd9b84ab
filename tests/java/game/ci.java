// The quick-item holder: slot index c, item shown a; a(slot, 0) selects a
// slot and returns its item, negative when the slot is empty. The contents
// of slots 0..26 and every call are recorded for the tests.
public class ci {
    public byte c;
    public byte a;

    public static int[] contents = new int[27];
    public static int[] calls = new int[16];
    public static int callCount;
    public static boolean fail;

    public byte a(byte slot, byte unused) {
        if (callCount < calls.length) calls[callCount] = slot;
        callCount++;
        if (fail) throw new RuntimeException("quick slot");
        return (byte) contents[slot];
    }

    public static void reset() {
        for (int i = 0; i < contents.length; i++) contents[i] = -1;
        callCount = 0;
        fail = false;
    }
}

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;

// Save data written with DataOutputStream over a ByteArrayOutputStream and
// read back with DataInputStream, the way the game keeps its records.
public class StreamsRoundTrip {
    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        String digits = "0123456789abcdef";
        for (int i = 0; i < b.length; i++) {
            sb.append(digits.charAt((b[i] >> 4) & 15)).append(digits.charAt(b[i] & 15));
            if (i + 1 < b.length) sb.append(' ');
        }
        return sb.toString();
    }

    public static void main(String[] args) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        out.writeByte(-1);
        out.writeByte(0x1234);
        out.writeShort(-2);
        out.writeShort(0x12345);
        out.writeChar('A');
        out.writeInt(256);
        out.writeInt(0x80000000);
        out.writeBoolean(true);
        out.writeBoolean(false);
        out.writeUTF("hi");
        out.writeUTF("");
        out.writeUTF("caf\u00e9 \u20ac \u4e16");
        out.write(7);
        out.write(new byte[] {1, 2, 3});
        out.write(new byte[] {10, 11, 12, 13, 14}, 1, 3);
        out.flush();
        byte[] data = bytes.toByteArray();
        System.out.println("size " + bytes.size() + " array " + data.length);
        System.out.println(hex(data));

        DataInputStream in = new DataInputStream(new ByteArrayInputStream(data));
        System.out.println("bytes " + in.readByte() + " " + in.readByte());
        System.out.println("shorts " + in.readShort() + " " + in.readShort());
        System.out.println("char " + in.readShort());
        System.out.println("ints " + in.readInt() + " " + in.readInt());
        System.out.println("booleans " + in.readByte() + " " + in.readByte());
        System.out.println("utf [" + in.readUTF() + "] [" + in.readUTF() + "] [" + in.readUTF() + "]");
        System.out.println("read " + in.read());
        byte[] three = new byte[3];
        in.readFully(three);
        System.out.println("fully " + hex(three));
        byte[] buf = new byte[8];
        System.out.println("read range " + in.read(buf, 2, 8 - 2) + " " + hex(buf));
        System.out.println("at end read " + in.read() + " range " + in.read(buf, 0, 4) + " empty " + in.read(buf, 0, 0));
        try {
            in.readInt();
            System.out.println("readInt at end: no exception");
        } catch (EOFException e) {
            System.out.println("readInt at end: EOFException");
        }
        try {
            in.readByte();
            System.out.println("readByte at end: no exception");
        } catch (EOFException e) {
            System.out.println("readByte at end: EOFException");
        }
        in.reset();
        System.out.println("after reset " + in.readByte());

        // The byte-array input stream on its own.
        ByteArrayInputStream raw = new ByteArrayInputStream(new byte[] {(byte) 0x80, 0x7f, 0, 1, 2});
        System.out.println("available " + raw.available() + " read nothing " + raw.read(new byte[1], 0, 0) + " " + raw.available());
        System.out.println("read " + raw.read() + " " + raw.read());
        System.out.println("skip " + raw.skip(1) + " available " + raw.available());
        System.out.println("skip negative " + raw.skip(-1) + " zero " + raw.skip(0));
        System.out.println("skip past end " + raw.skip(10) + " available " + raw.available());
        System.out.println("skip at end " + raw.skip(5) + " read " + raw.read());
        byte[] none = new byte[2];
        System.out.println("read zero at end " + raw.read(none, 0, 0) + " whole " + raw.read(none));
        raw.close();

        // Signed and unsigned views of the same bytes.
        DataInputStream v = new DataInputStream(new ByteArrayInputStream(new byte[] {(byte) 0xff, (byte) 0xfe, 0, 0, 1, 0, (byte) 0x80, (byte) 0x80}));
        System.out.println("readShort " + v.readShort() + " readInt " + v.readInt() + " readByte " + v.readByte() + " read " + v.read());
        System.out.println("data read empty " + v.read(new byte[4]));

        // DataInputStream.read(byte[]) and skip through the wrapper.
        DataInputStream w = new DataInputStream(new ByteArrayInputStream(new byte[] {9, 8, 7, 6, 5, 4}));
        byte[] two = new byte[2];
        System.out.println("wrapped read " + w.read(two) + " " + hex(two) + " skip " + w.skip(3) + " next " + w.read());

        // A data stream over a data stream reads the innermost bytes.
        DataInputStream twice = new DataInputStream(new DataInputStream(new ByteArrayInputStream(new byte[] {0, 3, 'a', 'b', 'c', 42})));
        System.out.println("nested utf " + twice.readUTF() + " then " + twice.read());

        // The output stream can be reset and reused.
        bytes.reset();
        System.out.println("after reset size " + bytes.size() + " array " + bytes.toByteArray().length);
        out.writeShort(1);
        out.writeUTF("hi");
        System.out.println("record " + hex(bytes.toByteArray()));

        // A text too long for the 16-bit count is refused and nothing is written.
        StringBuffer longText = new StringBuffer();
        for (int i = 0; i < 22000; i++) longText.append('\u20ac');
        int before = bytes.size();
        try {
            out.writeUTF(longText.toString());
            System.out.println("long utf: written");
        } catch (IOException e) {
            System.out.println("long utf: IOException");
        }
        System.out.println("unchanged " + (bytes.size() == before ? "yes" : "no"));
        StringBuffer limit = new StringBuffer();
        for (int i = 0; i < 65535; i++) limit.append('z');
        out.writeUTF(limit.toString());
        System.out.println("limit utf " + (bytes.size() - before));
        out.close();
    }
}

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.Hashtable;

// Objects whose own methods the library must not call (equals, hashCode) or
// must call (toString), and streams of the game's own classes.
class LibAlwaysEqual {
    public boolean equals(Object o) { return true; }
    public int hashCode() { return 1; }
}

class LibNamed {
    private final String name;
    LibNamed(String name) { this.name = name; }
    public String toString() { return name; }
}

class LibNullName {
    public String toString() { return null; }
}

class LibThrowingName {
    public String toString() { throw new IllegalStateException("no name"); }
}

class LibOwnInput extends InputStream {
    public int read() { return 7; }
}

class LibOwnOutput extends OutputStream {
    public void write(int b) {}
}

class LibAVeryLongClassNameThatRunsPastTheSixtyThreeBytesObjectToStringKeeps {
}

public class LibFixtures {
    public static Object alwaysEqual() { return new LibAlwaysEqual(); }
    public static Object named(String name) { return new LibNamed(name); }
    public static Object nullName() { return new LibNullName(); }
    public static Object throwingName() { return new LibThrowingName(); }
    public static Object longName() { return new LibAVeryLongClassNameThatRunsPastTheSixtyThreeBytesObjectToStringKeeps(); }
    public static Object failure(String message) { return new lib.LibFailure(message); }

    // The hashtable keys two objects apart even though equals says they
    // are the same; the game's equals must never run.
    public static int alwaysEqualKeys() {
        Hashtable h = new Hashtable();
        Object a = new LibAlwaysEqual();
        Object b = new LibAlwaysEqual();
        h.put(a, "a");
        h.put(b, "b");
        int found = h.get(new LibAlwaysEqual()) == null ? 0 : 100;
        return h.size() * 10 + found + ("a".equals(h.get(a)) ? 1 : 0);
    }

    public static String appendObjects() {
        return new StringBuffer().append(new LibNamed("named")).append('|').append(new LibNullName()).append('|')
                .append((Object) null).toString();
    }

    public static int readThroughOwnStream() throws java.io.IOException {
        return new DataInputStream(new LibOwnInput()).readInt();
    }

    public static void writeThroughOwnStream() throws java.io.IOException {
        new DataOutputStream(new LibOwnOutput()).writeInt(1);
    }

    // The message of an exception raised in a constructor chain reaches
    // Throwable's slot.
    public static String failureText(String message) {
        try {
            throw new lib.LibFailure(message);
        } catch (RuntimeException e) {
            return "" + e.toString() + "/" + e.getMessage();
        }
    }
}

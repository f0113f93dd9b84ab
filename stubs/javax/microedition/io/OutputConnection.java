package javax.microedition.io;

public interface OutputConnection extends Connection {
}

package javax.microedition.io;

public interface Connection {
}

package javax.microedition.io;

public interface InputConnection extends Connection {
}

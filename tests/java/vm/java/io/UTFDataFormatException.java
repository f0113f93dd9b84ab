package java.io;

// Supplied by the class directory, as a game archive could: the library then
// raises this class for an over-long writeUTF.
public class UTFDataFormatException extends IOException {
    public UTFDataFormatException() { super(); }
}

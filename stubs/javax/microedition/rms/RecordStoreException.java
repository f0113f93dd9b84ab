package javax.microedition.rms;

public class RecordStoreException extends java.lang.Exception {
    public RecordStoreException() {}
    public RecordStoreException(String message) {}
}

package javax.microedition.media.control;

public interface MIDIControl extends javax.microedition.media.Control {
    void shortMidiEvent(int type, int data1, int data2);
}

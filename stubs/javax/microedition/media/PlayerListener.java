package javax.microedition.media;

// The host sends no player events.
public interface PlayerListener {
}

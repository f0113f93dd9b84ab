package lib;

// A game-side exception in a package: its internal name has a slash.
public class LibFailure extends RuntimeException {
    public LibFailure() { super(); }
    public LibFailure(String message) { super(message); }
}

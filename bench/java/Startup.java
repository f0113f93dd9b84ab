// Not a benchmark: main returns at once, so a run of it measures the
// runner's own start-up and shut-down.
public class Startup {
    public static void main(String[] args) {
    }
}

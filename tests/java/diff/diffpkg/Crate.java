package diffpkg;

// A packaged class whose name, toString and equality the programs inspect.
public class Crate {
    private final int weight;

    public Crate(int weight) { this.weight = weight; }

    public int weight() { return weight; }

    public boolean equals(Object o) { return o instanceof Crate && ((Crate) o).weight == weight; }

    public String toString() { return "Crate(" + weight + ")"; }
}

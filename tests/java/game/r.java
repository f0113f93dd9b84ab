public class r {
    public static e a;
}

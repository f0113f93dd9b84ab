public class cm {
    public static e a;
    public static int c;
}

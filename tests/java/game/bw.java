public class bw {
    public static int g, h, i, j;
}

// b: the player cannot die right now (a scripted scene).
public class n {
    public static boolean b;
}

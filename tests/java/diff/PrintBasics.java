// Printing through System.out, with strings built by concatenation.
public class PrintBasics {
    public static void main(String[] args) {
        System.out.println("plain line");
        System.out.println("" + 42 + ' ' + -7L + " mixed " + true);
        System.out.println((Object) null);
        Object o = "an object that is a string";
        System.out.println(o);
        StringBuffer sb = new StringBuffer("sb:");
        for (int i = 0; i < 3; i++) sb.append(i * i).append(',');
        System.out.println(sb);
        System.out.println("ünïcödé € 😀");
    }
}

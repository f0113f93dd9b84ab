// Integer parsing and the integer Math helpers on inputs where this library
// and the JDK agree; failures are reported by exception class only.
public class ParseNumbers {
    static void parse(String s) {
        try {
            System.out.println("parse [" + s + "] = " + Integer.parseInt(s));
        } catch (NumberFormatException e) {
            System.out.println("parse [" + s + "] NumberFormatException");
        }
    }

    static void parse(String s, int radix) {
        try {
            System.out.println("parse [" + s + "] radix " + radix + " = " + Integer.parseInt(s, radix));
        } catch (NumberFormatException e) {
            System.out.println("parse [" + s + "] radix " + radix + " NumberFormatException");
        }
    }

    public static void main(String[] args) {
        String[] decimal = {"0", "42", "-17", "+5", "007", "-0", "2147483647", "-2147483648",
                            "2147483648", "-2147483649", "99999999999999999999", "", "-", "+", "x", "--1"};
        for (int i = 0; i < decimal.length; i++) parse(decimal[i]);

        parse("ff", 16);
        parse("FF", 16);
        parse("-80000000", 16);
        parse("7fffffff", 16);
        parse("80000000", 16);
        parse("1011", 2);
        parse("2", 2);
        parse("zz", 36);
        parse("Zz", 36);
        parse("777", 8);
        parse("8", 8);

        // Values computed from parsed text feed ordinary arithmetic.
        int sum = 0;
        for (int i = 0; i < 100; i++) sum += Integer.parseInt("" + (i * 37 - 1000));
        System.out.println("sum " + sum);

        System.out.println("abs " + Math.abs(-5) + " " + Math.abs(5) + " " + Math.abs(0) + " " + Math.abs(0x80000000));
        System.out.println("min " + Math.min(3, -3) + " " + Math.min(0x80000000, 0x7fffffff));
        System.out.println("max " + Math.max(3, -3) + " " + Math.max(0x80000000, 0x7fffffff));
    }
}

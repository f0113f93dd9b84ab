// Strings: lines built with StringBuffer (ints, chars, strings), then
// taken apart again with charAt, indexOf, substring, equals, hashCode,
// compareTo and Integer.parseInt; concatenation through '+'.
//
//   Strings [SCALE_PERCENT]
public class Strings {
    static final int WORK = 50000;

    static final String[] NAMES = {"sword", "shield", "potion", "ember", "ash", "key"};

    public static void main(String[] args) {
        int n = WORK;
        if (args.length > 0) n = (int) ((long) WORK * Integer.parseInt(args[0]) / 100);
        if (n < 1) n = 1;
        int check = 0;
        StringBuffer sb = new StringBuffer();
        String prev = "";
        for (int i = 0; i < n; i++) {
            sb.delete(0, sb.length());
            String name = NAMES[i % NAMES.length];
            sb.append(name).append(':').append(i).append(',').append(i * 7 - 3000);
            String line = sb.toString();

            int colon = line.indexOf(':');
            int comma = line.indexOf(',');
            String key = line.substring(0, colon);
            int a = Integer.parseInt(line.substring(colon + 1, comma));
            int b = Integer.parseInt(line.substring(comma + 1));
            check += a - b + key.length();
            if (key.equals(name)) check++;
            check ^= line.hashCode();
            if (line.compareTo(prev) > 0) check += 3;
            prev = line;

            int digits = 0;
            for (int k = 0; k < line.length(); k++) {
                char c = line.charAt(k);
                if (c >= '0' && c <= '9') digits++;
            }
            check += digits;

            if ((i & 15) == 0) {
                String label = "item " + name + " #" + i + " of " + n;
                check += label.toUpperCase().hashCode() & 0xff;
                check += label.concat("!").length();
                if (label.startsWith("item") && label.endsWith("" + n)) check++;
            }
        }
        System.out.println("Strings " + check);
    }
}

public class Hello {
    public static void main(String[] args) {
        System.out.println("hello from the fixture");
        System.out.println("" + args.length + " args");
    }
}

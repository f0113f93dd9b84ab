import javax.microedition.lcdui.Image;

// Text tables held in statics: commands, tries, item types, basic skills,
// quests, heroes, item attributes, help; t the panel corner picture and o
// the title screen pictures.
public class as {
    public static e a, b, c, d, f, g, h;
    public static e e;
    public static Image t;
    public static Image[] o;
}

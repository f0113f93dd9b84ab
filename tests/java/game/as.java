// Text tables held in statics: commands, tries, item types, basic skills,
// quests, heroes, item attributes, help.
public class as {
    public static e a, b, c, d, f, g, h;
    public static e e;
}

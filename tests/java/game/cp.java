// An item: file number g, entry number h, name j and description k.
public class cp {
    public byte g, h;
    public byte[] j, k;
}

// Its own i shadows nothing: the walk finds the subclass's fields first.
public class AliasesSub extends Aliases {
    public boolean m;
    public boolean var_boolean_i;
}

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import javax.microedition.media.Control;
import javax.microedition.media.Manager;
import javax.microedition.media.Player;
import javax.microedition.media.control.VolumeControl;

// A player driven through the media interfaces the way the game drives its
// music: each step's state, then what the controls answered.
public class MediaProbe {
    static Player last;

    static String run(byte[] song, int loops) throws Exception {
        StringBuffer out = new StringBuffer();
        Player p = Manager.createPlayer(new DataInputStream(new ByteArrayInputStream(song)), "audio/midi");
        last = p;
        out.append(p.getState());
        p.realize();
        out.append(' ').append(p.getState());
        p.prefetch();
        out.append(' ').append(p.getState());
        p.setLoopCount(loops);
        p.addPlayerListener(null);
        p.start();
        out.append(' ').append(p.getState());

        VolumeControl volume = (VolumeControl) p.getControl("VolumeControl");
        out.append(" level=").append(volume.setLevel(40));
        Control midi = p.getControl("MIDIControl");
        out.append(midi == null ? " midi=null" : " midi=control");
        out.append(" time=").append(p.setMediaTime(7L));
        return out.toString();
    }

    static String finish() throws Exception {
        StringBuffer out = new StringBuffer();
        last.stop();
        out.append(last.getState());
        last.close();
        return out.append(' ').append(last.getState()).toString();
    }
}

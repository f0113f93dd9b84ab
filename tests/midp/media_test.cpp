// Players and volume controls through their natives, with a mixer open on
// SDL's dummy driver (or on the disk driver, where the output is examined),
// and with no audio device at all.

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "midp/audio_support.h"
#include "midp/media.h"
#include "midp/midi_synth.h"
#include "midp/midp_support.h"

using namespace zr;
using namespace zr::test;

namespace {

const char* const kCreateFromStream =
    "javax/microedition/media/Manager.createPlayer:(Ljava/io/InputStream;Ljava/lang/String;)Ljavax/microedition/media/Player;";
const char* const kCreateFromLocator =
    "javax/microedition/media/Manager.createPlayer:(Ljava/lang/String;)Ljavax/microedition/media/Player;";
const char* const kRealize = "javax/microedition/media/Player.realize:()V";
const char* const kPrefetch = "javax/microedition/media/Player.prefetch:()V";
const char* const kStart = "javax/microedition/media/Player.start:()V";
const char* const kStop = "javax/microedition/media/Player.stop:()V";
const char* const kClose = "javax/microedition/media/Player.close:()V";
const char* const kGetState = "javax/microedition/media/Player.getState:()I";
const char* const kSetLoopCount = "javax/microedition/media/Player.setLoopCount:(I)V";
const char* const kAddListener =
    "javax/microedition/media/Player.addPlayerListener:(Ljavax/microedition/media/PlayerListener;)V";
const char* const kSetMediaTime = "javax/microedition/media/PlayerImpl.setMediaTime:(J)J";
const char* const kGetControl =
    "javax/microedition/media/PlayerImpl.getControl:(Ljava/lang/String;)Ljavax/microedition/media/Control;";
const char* const kSetLevel = "javax/microedition/media/control/VolumeControl.setLevel:(I)I";
const char* const kShortMidiEvent = "javax/microedition/media/control/MIDIControl.shortMidiEvent:(III)V";

// Opens SDL audio and the mixer the way the host does; false when there is
// no device.
bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) return false;
    Mix_AllocateChannels(16);
    return true;
}

void closeMixer() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Waits (up to 5 s) until `done` holds.
template <class F>
bool waitFor(F done) {
    for (int i = 0; i < 5000 && !done(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// A VM with the MIDP fixtures, in a working directory where the SoundFont
// is found (or not), and the log captured.
class MediaBase {
protected:
    explicit MediaBase(bool withSoundFont) : scene(withSoundFont), t(std::make_unique<TestVM>(fixtureDir("midp"))) {}

    Object* str(const char* s) { return s ? vm().newStrUtf8(s) : nullptr; }

    Bais* byteStream(const std::vector<uint8_t>& bytes) {
        Bais* b = static_cast<Bais*>(vm().newObject(vm().mustClass("java/io/ByteArrayInputStream")));
        b->buf = bytes;
        return b;
    }

    PlayerObj* create(const std::vector<uint8_t>& bytes, const char* type) {
        Object* p = callNative(vm(), kCreateFromStream, {R(byteStream(bytes)), R(str(type))}).ref;
        EXPECT_TRUE(p && p->kind == Kind::PlayerObj);
        return static_cast<PlayerObj*>(p);
    }

    void call(const char* key, Object* player) { callNative(vm(), key, {R(player)}); }
    int32_t state(Object* player) { return callNative(vm(), kGetState, {R(player)}).i; }
    void setLoopCount(Object* player, int32_t n) { callNative(vm(), kSetLoopCount, {R(player), I(n)}); }
    Object* control(Object* player, const char* name) { return callNative(vm(), kGetControl, {R(player), R(str(name))}).ref; }
    int32_t setLevel(Object* control, int32_t level) { return callNative(vm(), kSetLevel, {R(control), I(level)}).i; }

    VM& vm() { return t->vm; }

    AudioScene scene;
    std::unique_ptr<TestVM> t;
};

class MediaTest : public ::testing::Test, public MediaBase {
protected:
    MediaTest() : MediaBase(true) { mixerOpen = openMixer(); }  // on SDL's dummy driver (below)
    ~MediaTest() override {
        t.reset();
        MidiSynth::shutdown();
        closeMixer();
    }
    void SetUp() override { ASSERT_TRUE(mixerOpen) << SDL_GetError(); }

    ScopedEnv dummyAudio{"SDL_AUDIODRIVER", "dummy"};
    bool mixerOpen = false;
};

}  // namespace

TEST_F(MediaTest, CreatePlayerTakesTheWholeStreamBuffer) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    Bais* in = byteStream(bytes);
    in->pos = 3;  // already partly read
    PlayerObj* p = static_cast<PlayerObj*>(callNative(vm(), kCreateFromStream, {R(in), R(str("audio/x-wav"))}).ref);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->cls->name, "javax/microedition/media/PlayerImpl");
    EXPECT_EQ(p->data, bytes);
    EXPECT_EQ(p->contentType, "audio/x-wav");
    EXPECT_EQ(p->state, 100);
    EXPECT_EQ(p->loopCount, 1);
    EXPECT_EQ(p->volume, 100);
    EXPECT_EQ(p->mixHandle, nullptr);
    // The bytes are the player's own data: not counted, nothing traced.
    EXPECT_EQ(objectBytes(p), 48u);
    std::vector<Object*> refs;
    traceObject(p, refs);
    EXPECT_TRUE(refs.empty());

    // Through data streams to the byte-array stream they wrap.
    Dis* outer = static_cast<Dis*>(vm().newObject(vm().mustClass("java/io/DataInputStream")));
    Dis* inner = static_cast<Dis*>(vm().newObject(vm().mustClass("java/io/DataInputStream")));
    outer->inner = inner;
    inner->inner = in;
    PlayerObj* wrapped = static_cast<PlayerObj*>(callNative(vm(), kCreateFromStream, {R(outer), R(nullptr)}).ref);
    EXPECT_EQ(wrapped->data, bytes);
    EXPECT_EQ(wrapped->contentType, "");

    // Any other stream gives a player without data.
    Object* other = vm().newObject(vm().objectClass);
    EXPECT_TRUE(static_cast<PlayerObj*>(callNative(vm(), kCreateFromStream, {R(other), R(nullptr)}).ref)->data.empty());
    EXPECT_EQ(thrownBy(vm(), [&] { callNative(vm(), kCreateFromStream, {R(nullptr), R(str("audio/midi"))}); }),
              "java.lang.NullPointerException");

    PlayerObj* byName = static_cast<PlayerObj*>(callNative(vm(), kCreateFromLocator, {R(str("device://tone"))}).ref);
    EXPECT_TRUE(byName->data.empty());
    EXPECT_EQ(byName->contentType, "device://tone");
    EXPECT_EQ(byName->state, 100);
}

TEST_F(MediaTest, StateMachine) {
    PlayerObj* p = create(wavFile(2205), "audio/x-wav");
    const struct {
        const char* op;
        int32_t state;
    } steps[] = {
        {kPrefetch, 300},  // prefetch does not load
        {kStart, 400},     // nor does start: silent
        {kStop, 300},
        {kRealize, 300},   // already past realized: nothing
        {kClose, 0},
        {kRealize, 200},   // loads again
        {kPrefetch, 300},
        {kStart, 400},
        {kPrefetch, 400},
        {kStop, 300},
        {kClose, 0},
    };
    bool loaded = false;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.op);
        call(s.op, p);
        EXPECT_EQ(state(p), s.state);
        if (s.op == kPrefetch && !loaded) { EXPECT_EQ(p->mixHandle, nullptr); }
        if (s.op == kStart && !loaded) { EXPECT_EQ(Mix_Playing(-1), 0); }
        if (s.op == kRealize && s.state == 200) {
            EXPECT_NE(p->mixHandle, nullptr);
            loaded = true;
        }
        if (s.op == kStart && loaded) { EXPECT_EQ(Mix_Playing(-1), 1); }
        if (s.op == kClose) { EXPECT_EQ(p->mixHandle, nullptr); }
    }

    // A player made from a locator realizes but has nothing to play.
    Object* tone = callNative(vm(), kCreateFromLocator, {R(str("device://tone"))}).ref;
    call(kRealize, tone);
    call(kStart, tone);
    EXPECT_EQ(state(tone), 400);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(MidiSynth::isPlaying());
}

TEST_F(MediaTest, NullPlayerAndControlDoNothing) {
    for (const char* key : {kRealize, kPrefetch, kStart, kStop, kClose}) call(key, nullptr);
    setLoopCount(nullptr, 5);
    callNative(vm(), kAddListener, {R(nullptr), R(nullptr)});
    callNative(vm(), kShortMidiEvent, {R(nullptr), I(0x90), I(60), I(100)});
    EXPECT_EQ(state(nullptr), 0);
    EXPECT_EQ(callNative(vm(), kSetMediaTime, {R(nullptr), L(1234567890123)}).j, 1234567890123);
    EXPECT_EQ(setLevel(nullptr, 33), 33);

    // A control of no player still comes, and controls nothing.
    Object* c = control(nullptr, "VolumeControl");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(static_cast<VolumeControlObj*>(c)->player, nullptr);
    Mix_Volume(-1, 100);
    EXPECT_EQ(setLevel(c, 10), 10);
    EXPECT_EQ(Mix_Volume(-1, -1), 100);
}

TEST_F(MediaTest, ContentTypeOrHeaderMakesMidi) {
    const auto midi = sustainedNote(240);
    const auto wav = wavFile(441);
    const std::vector<uint8_t> mthd = {'M', 'T', 'h', 'd'};
    const std::vector<uint8_t> mth = {'M', 'T', 'h'};
    const struct {
        const char* type;
        const std::vector<uint8_t>* bytes;
        bool midi;
    } cases[] = {
        {"audio/midi", &wav, true},          // the type wins over the bytes
        {"audio/x-midi", &wav, true},
        {"/music/title.mid", &wav, true},
        {"audio/x-wav", &midi, true},        // and the header over the type
        {nullptr, &mthd, true},              // four bytes are enough
        {nullptr, &mth, false},
        {"audio/x-wav", &wav, false},
        {"audio/MIDI", &wav, false},         // the test is case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "(null)");
        PlayerObj* p = create(*c.bytes, c.type);
        call(kRealize, p);
        EXPECT_EQ(p->isMidi, c.midi);
        if (c.midi) {
            char line[160];
            snprintf(line, sizeof line, "[Audio] Carregado MIDI %s (%zu bytes, Mix_LoadMUS=%p)\n",
                     c.type ? c.type : "", c.bytes->size(), p->mixHandle);
            EXPECT_TRUE(scene.logged(line)) << line;
        }
    }
}

// Bytes that no decoder takes: logged, silent, and the player goes on
// through its states.
TEST_F(MediaTest, UnplayableBytesAreLoggedAndSilent) {
    const std::vector<uint8_t> junk = {'h', 'e', 'l', 'l', 'o'};
    PlayerObj* wav = create(junk, "audio/x-wav");
    call(kRealize, wav);
    EXPECT_EQ(wav->mixHandle, nullptr);
    EXPECT_TRUE(scene.logged("[Audio] Falha ao carregar WAV audio/x-wav (5 bytes): "));
    call(kStart, wav);
    EXPECT_EQ(state(wav), 400);
    EXPECT_EQ(Mix_Playing(-1), 0);

    // A MIDI header with nothing behind it: the synthesizer refuses it.
    std::vector<uint8_t> broken = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xE0, 'j', 'u', 'n', 'k'};
    for (const char* type : {"audio/midi", "audio/x-wav"}) {
        PlayerObj* midi = create(type[6] == 'm' ? junk : broken, type);
        call(kRealize, midi);
        call(kStart, midi);
        EXPECT_EQ(state(midi), 400);
        EXPECT_FALSE(MidiSynth::isPlaying());
        EXPECT_TRUE(scene.logged("[MidiSynth] ERRO: Falha ao parsear arquivo MIDI (" + std::to_string(midi->data.size()) +
                                 " bytes)\n"));
        call(kStop, midi);
        call(kClose, midi);
        EXPECT_EQ(state(midi), 0);
    }
}

TEST_F(MediaTest, MidiPlayerPlaysThroughTheSynthesizer) {
    const auto song = sustainedNote(240);
    PlayerObj* p = create(song, "audio/midi");
    call(kRealize, p);
    setLoopCount(p, 3);
    call(kStart, p);
    EXPECT_TRUE(MidiSynth::isPlaying());
    EXPECT_TRUE(scene.logged("[MidiSynth] Música MIDI iniciada com sucesso (" + std::to_string(song.size()) +
                             " bytes, loop=3)\n"));
    EXPECT_EQ(Mix_PlayingMusic(), 0);  // SDL_mixer does not play it as well
    call(kStop, p);
    EXPECT_FALSE(MidiSynth::isPlaying());
    EXPECT_EQ(state(p), 300);

    // Another MIDI player takes over the synthesizer; stopping either
    // stops the song.
    PlayerObj* other = create(sustainedNote(480, 72), "audio/midi");
    call(kRealize, other);
    setLoopCount(p, -1);
    call(kStart, p);
    call(kStart, other);
    EXPECT_TRUE(MidiSynth::isPlaying());
    call(kStop, p);
    EXPECT_FALSE(MidiSynth::isPlaying());

    // With the synthesizer ready no song is loaded into SDL_mixer (which
    // would load a SoundFont of its own for it), again or at all.
    call(kClose, p);
    EXPECT_EQ(p->mixHandle, nullptr);
    call(kRealize, p);
    EXPECT_EQ(p->mixHandle, nullptr);
    EXPECT_EQ(other->mixHandle, nullptr);
}

TEST_F(MediaTest, StoppingOneEffectStopsThemAll) {
    PlayerObj* a = create(wavFile(2205), "audio/x-wav");
    PlayerObj* b = create(wavFile(2205), "audio/x-wav");
    for (PlayerObj* p : {a, b}) {
        call(kRealize, p);
        setLoopCount(p, -1);
        call(kStart, p);
    }
    EXPECT_EQ(Mix_Playing(-1), 2);
    call(kStop, a);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(state(a), 300);
    EXPECT_EQ(state(b), 400);  // nothing tells the game that its sound ended
}

TEST_F(MediaTest, GetControlGivesANewVolumeControlEachTime) {
    PlayerObj* p = create(wavFile(441), "audio/x-wav");
    Object* c1 = control(p, "VolumeControl");
    Object* c2 = control(p, "VolumeControl");
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c2, nullptr);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(c1->kind, Kind::VolumeControlObj);
    EXPECT_EQ(c1->cls->name, "javax/microedition/media/VolumeControlImpl");
    std::vector<Object*> refs;
    traceObject(c1, refs);
    EXPECT_EQ(refs, std::vector<Object*>{p});
    EXPECT_EQ(objectBytes(c1), 48u);
    for (const char* other : {"MIDIControl", "javax.microedition.media.control.VolumeControl", "volumecontrol", "",
                              static_cast<const char*>(nullptr)})
        EXPECT_EQ(control(p, other), nullptr) << (other ? other : "(null)");

    // The control keeps its player alive.
    vm().roots.push_back(c1);
    vm().gc();
    EXPECT_TRUE(vm().heap.contains(p));
    EXPECT_FALSE(vm().heap.contains(c2));
}

TEST_F(MediaTest, VolumeLevels) {
    PlayerObj* wav = create(wavFile(441), "audio/x-wav");
    Object* wc = control(wav, "VolumeControl");
    const struct {
        int32_t level;
        int mixer;  // the channels' volume afterwards
    } cases[] = {{50, 64}, {100, 128}, {1, 1}, {0, 0}, {250, 128}, {-20, 128}, {75, 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(setLevel(wc, c.level), c.level);
        EXPECT_EQ(wav->volume, c.level);  // kept as given
        EXPECT_EQ(Mix_Volume(-1, -1), c.mixer);
    }

    ASSERT_TRUE(MidiSynth::init());
    PlayerObj* midi = create(sustainedNote(240), "audio/midi");
    call(kRealize, midi);
    Object* mc = control(midi, "VolumeControl");
    EXPECT_EQ(setLevel(mc, 50), 50);
    EXPECT_NEAR(MidiSynth::currentGain(), 0.425, 1e-6);
    if (midi->mixHandle) { EXPECT_EQ(Mix_VolumeMusic(-1), 64); }
    setLevel(mc, 0);
    EXPECT_EQ(MidiSynth::currentGain(), 0.0f);
    setLevel(mc, 100);
    EXPECT_NEAR(MidiSynth::currentGain(), 0.85, 1e-6);
}

// Players used or freed after the mixer has closed (the host closes it
// before the VM goes, while Java threads may still run), and players freed
// by the collector, let go of their sounds safely.
TEST_F(MediaTest, PlayersAreFreedSafely) {
    PlayerObj* looping = create(wavFile(2205), "audio/x-wav");
    call(kRealize, looping);
    setLoopCount(looping, -1);
    call(kStart, looping);
    EXPECT_EQ(Mix_Playing(-1), 1);
    vm().gc();  // nothing refers to it
    EXPECT_FALSE(vm().heap.contains(looping));
    EXPECT_EQ(Mix_Playing(-1), 0);

    std::vector<PlayerObj*> players;
    for (const char* type : {"audio/x-wav", "audio/midi"}) {
        PlayerObj* p = create(type[6] == 'm' ? sustainedNote(240) : wavFile(441), type);
        vm().roots.push_back(p);
        call(kRealize, p);
        call(kStart, p);
        players.push_back(p);
    }
    MidiSynth::shutdown();
    closeMixer();
    // Java threads go on after the host has closed the mixer.
    for (PlayerObj* p : players) {
        vm().roots.push_back(control(p, "VolumeControl"));
        setLevel(vm().roots.back(), 20);
        call(kStart, p);
        call(kStop, p);
        call(kRealize, p);
    }
    SDL_Quit();
    t.reset();
    EXPECT_TRUE(openMixer());
}

// The interpreter finds every native through the media interfaces.
TEST_F(MediaTest, JavaCodeDrivesAPlayer) {
    const auto song = sustainedNote(240);
    Array* bytes = vm().newArray('B', int32_t(song.size()));
    std::copy(song.begin(), song.end(), bytes->data());
    EXPECT_EQ(TestVM::str(t->call("MediaProbe", "run:([BI)Ljava/lang/String;", {R(bytes), I(-1)})),
              "100 200 300 400 level=40 midi=null time=7");
    EXPECT_TRUE(MidiSynth::isPlaying());
    EXPECT_TRUE(scene.logged("bytes, loop=-1)\n"));
    EXPECT_NEAR(MidiSynth::currentGain(), 0.34, 1e-6);
    EXPECT_EQ(TestVM::str(t->call("MediaProbe", "finish:()Ljava/lang/String;")), "300 0");
    EXPECT_FALSE(MidiSynth::isPlaying());
}

// ---- output examined on the disk driver

namespace {

// Opens the mixer on SDL's disk driver, which writes the mixed output to
// `file` as fast as it can be computed.
class DiskMixer {
public:
    explicit DiskMixer(const fs::path& file)
        : driver_("SDL_AUDIODRIVER", "disk"), file_("SDL_DISKAUDIOFILE", file.c_str()), delay_("SDL_DISKAUDIODELAY", "0") {
        ok = openMixer();
    }
    ~DiskMixer() {
        if (ok) closeMixer();
    }
    bool ok = false;

private:
    ScopedEnv driver_, file_, delay_;
};

std::vector<int16_t> readSamples(const fs::path& file) {
    const std::string raw = readText(file);
    std::vector<int16_t> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    return s;
}

}  // namespace

// A sound effect plays once for every count but -1, which repeats it
// until it is stopped.
TEST_F(MediaTest, EffectLoopCountsOnTheMixerOutput) {
    closeMixer();
    const uint32_t frames = 4410;  // 100 ms
    for (int loops : {3, 1, -1}) {
        SCOPED_TRACE(loops);
        const fs::path out = scene.path() / ("effect" + std::to_string(loops) + ".raw");
        {
            DiskMixer mixer(out);
            ASSERT_TRUE(mixer.ok) << SDL_GetError();
            PlayerObj* p = create(wavFile(frames), "audio/x-wav");
            call(kRealize, p);
            setLoopCount(p, loops);
            call(kStart, p);
            if (loops == -1) {
                // Long enough for many passes at the disk driver's pace.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                EXPECT_EQ(Mix_Playing(-1), 1);
                call(kStop, p);
            } else {
                EXPECT_TRUE(waitFor([] { return Mix_Playing(-1) == 0; }));
            }
            call(kClose, p);
        }
        const auto [first, last] = soundingFrames(readSamples(out));
        if (loops == -1) {
            EXPECT_GT(last - first, 5 * frames);
        } else {
            EXPECT_EQ(last - first, frames);
        }
    }
    ASSERT_TRUE(openMixer());
}

// The song through the whole chain: player, synthesizer, music hook, mixer.
TEST_F(MediaTest, SongOnTheMixerOutputPlaysItsPassesAndEnds) {
    closeMixer();
    const fs::path out = scene.path() / "song.raw";
    {
        DiskMixer mixer(out);
        ASSERT_TRUE(mixer.ok) << SDL_GetError();
        PlayerObj* p = create(sustainedNote(240), "audio/midi");
        call(kRealize, p);
        setLoopCount(p, 2);
        call(kStart, p);
        EXPECT_TRUE(waitFor([] { return !MidiSynth::isPlaying(); }));
    }
    const auto [first, last] = soundingFrames(readSamples(out));
    EXPECT_NEAR(double(last - first), 2 * 11025.0, 128);
    ASSERT_TRUE(openMixer());
}

// ---- no audio device

TEST(MediaWithoutAudio, PlayersStaySilentAndWork) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    class Silent : public MediaBase {
    public:
        Silent() : MediaBase(true) {}
        void run() {
            EXPECT_FALSE(openMixer());
            PlayerObj* wav = create(wavFile(441), "audio/x-wav");
            PlayerObj* midi = create(sustainedNote(240), "audio/midi");
            for (PlayerObj* p : {wav, midi}) {
                call(kRealize, p);
                setLoopCount(p, -1);
                call(kStart, p);
                EXPECT_EQ(state(p), 400);
                EXPECT_EQ(setLevel(control(p, "VolumeControl"), 30), 30);
                call(kStop, p);
                EXPECT_EQ(state(p), 300);
                call(kClose, p);
                EXPECT_EQ(state(p), 0);
            }
            EXPECT_EQ(wav->mixHandle, nullptr);
            EXPECT_TRUE(scene.logged("[Audio] Falha ao carregar WAV audio/x-wav (1808 bytes): "));
            EXPECT_FALSE(MidiSynth::isPlaying());
            MidiSynth::shutdown();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    } silent;
    silent.run();
}

// Songs started, replaced, muted and stopped from a game thread while the
// audio thread renders as fast as it can: every change is whole when the
// callback next runs.
TEST_F(MediaTest, SongChangesWhileTheAudioThreadRenders) {
    closeMixer();
    {
        DiskMixer mixer(scene.path() / "busy.raw");
        ASSERT_TRUE(mixer.ok) << SDL_GetError();
        ASSERT_TRUE(MidiSynth::init());
        const auto a = sustainedNote(24), b = sustainedNote(12, 72);
        int ended = 0;
        for (int i = 0; i < 300; i++) {
            const auto& song = i % 2 ? a : b;
            ASSERT_TRUE(MidiSynth::play(song.data(), song.size(), i % 3 - 1));
            MidiSynth::setVolume(i % 101);
            if (i % 5 == 0 && i % 3 != 0) {  // a song played once ends by itself
                EXPECT_TRUE(waitFor([] { return !MidiSynth::isPlaying(); }));
                ended++;
            }
            if (i % 7 == 0) {
                MidiSynth::stop();
                EXPECT_FALSE(MidiSynth::isPlaying());
                EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
            }
        }
        EXPECT_EQ(ended, 40);
        MidiSynth::shutdown();
    }
    ASSERT_TRUE(openMixer());
}

// A WAV that declares more than it holds (a file of a few dozen bytes
// announcing 4 GB of samples) is cut to what is there before the decoder sees it;
// whole files pass unchanged.
TEST(WaveBounds, DeclaredChunkSizesAreCutToTheFile) {
    const auto le = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    const std::string fmt = "fmt " + le(16) + std::string("\x01\x00\x01\x00\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 16);
    const auto wav = [&](uint32_t riffSize, uint32_t dataSize, const std::string& samples) {
        std::string s = "RIFF" + le(riffSize) + "WAVE" + fmt + "data" + le(dataSize) + samples;
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    const auto sizesOf = [&](const std::vector<uint8_t>& b) {
        const auto at = [&](size_t i) {
            return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
        };
        return std::make_pair(at(4), at(40));  // RIFF size, data size
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> in;
        uint32_t riff, data;
    };
    const Case cases[] = {
        {"whole", wav(36 + 4, 4, "abcd"), 36 + 4, 4},
        {"data announces 4 GB", wav(0xF0000024u, 0xF0000000u, "abc"), 36 + 3, 3},
        {"data cut short", wav(36 + 100, 100, "ab"), 36 + 2, 2},
        {"odd chunk padded", wav(36 + 4, 3, std::string("abc\0", 4)), 36 + 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = c.in;
        boundWaveChunks(b);
        EXPECT_EQ(b.size(), c.in.size());
        EXPECT_EQ(sizesOf(b), std::make_pair(c.riff, c.data));
    }
    // A file that is no WAV is left alone.
    std::vector<uint8_t> notWav{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    const std::vector<uint8_t> copy = notWav;
    boundWaveChunks(notWav);
    EXPECT_EQ(notWav, copy);
}

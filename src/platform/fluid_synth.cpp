// The synthesizer engine of midp/device.h on FluidSynth, used without its
// own audio driver and without its MIDI player (our sequencer drives it).
// The SoundFont is read from memory through a loader of our own: it is
// never opened as a file.

#include <fluidsynth.h>

#include <cstring>
#include <memory>
#include <vector>

#include "midp/device.h"
#include "platform/host_internal.h"

namespace zr {

namespace {

// Name under which FluidSynth loads the SoundFont through our memory loader.
const char* const kSoundFontMemoryName = "TimGM6mb.sf2";
// FluidSynth renders in whole blocks and hands out the rest of a block at
// the next call.
constexpr int kFluidBlock = 64;

// FluidSynth's loader callbacks carry no user data: they read the bytes of
// the SoundFont being loaded, which are needed only while it loads (every
// sample is copied in at once, see load).
const std::vector<uint8_t>* s_loading = nullptr;

struct SfCursor {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

void* sfOpen(const char*) { return s_loading ? new SfCursor{s_loading} : nullptr; }

int sfRead(void* buf, fluid_long_long_t count, void* handle) {
    SfCursor* c = static_cast<SfCursor*>(handle);
    if (count < 0 || uint64_t(count) > c->bytes->size() - c->pos) return FLUID_FAILED;
    std::memcpy(buf, c->bytes->data() + c->pos, size_t(count));
    c->pos += size_t(count);
    return FLUID_OK;
}

int sfSeek(void* handle, fluid_long_long_t offset, int origin) {
    SfCursor* c = static_cast<SfCursor*>(handle);
    const fluid_long_long_t size = fluid_long_long_t(c->bytes->size());
    const fluid_long_long_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? fluid_long_long_t(c->pos) : size;
    const fluid_long_long_t to = base + offset;
    if (to < 0 || to > size) return FLUID_FAILED;
    c->pos = size_t(to);
    return FLUID_OK;
}

fluid_long_long_t sfTell(void* handle) { return fluid_long_long_t(static_cast<SfCursor*>(handle)->pos); }

int sfClose(void* handle) {
    delete static_cast<SfCursor*>(handle);
    return FLUID_OK;
}

// FluidSynth reports through our log lines only.
void silenceFluidSynthLog() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
}

class FluidEngine final : public SynthEngine {
public:
    ~FluidEngine() override {
        if (synth_) delete_fluid_synth(synth_);  // also frees the SoundFont loader
        if (settings_) delete_fluid_settings(settings_);
    }

    bool load(std::vector<uint8_t> soundFont, int sampleRate) {
        silenceFluidSynthLog();
        settings_ = new_fluid_settings();
        if (!settings_) return false;
        fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
        // Dry output, as the game's music was made for: no reverb or chorus
        // tails (which the gain does not reach, so a muted or stopped song
        // would ring on), and less work for the audio thread.
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        // Every sample is read in while the SoundFont loads, so its bytes
        // are dropped right after instead of being held twice.
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 0);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return false;
        fluid_sfloader_t* loader = new_fluid_defsfloader(settings_);
        if (!loader) return false;
        fluid_sfloader_set_callbacks(loader, sfOpen, sfRead, sfSeek, sfTell, sfClose);
        fluid_synth_add_sfloader(synth_, loader);
        s_loading = &soundFont;
        const bool loaded = fluid_synth_sfload(synth_, kSoundFontMemoryName, 1) != FLUID_FAILED;
        s_loading = nullptr;
        return loaded;
    }

    // What is left of the block rendered before the reset belongs to the
    // old state: it is dropped, so that the next frames come from a fresh
    // block.
    void reset() override {
        fluid_synth_system_reset(synth_);
        if (const int left = int((kFluidBlock - framesRendered_ % kFluidBlock) % kFluidBlock)) {
            int16_t scratch[kFluidBlock * 2];
            fluid_synth_write_s16(synth_, left, scratch, 0, 2, scratch, 1, 2);
            framesRendered_ += uint64_t(left);
        }
    }
    void noteOn(int ch, int key, int velocity) override { fluid_synth_noteon(synth_, ch, key, velocity); }
    void noteOff(int ch, int key) override { fluid_synth_noteoff(synth_, ch, key); }
    void controlChange(int ch, int control, int value) override { fluid_synth_cc(synth_, ch, control, value); }
    void programChange(int ch, int program) override { fluid_synth_program_change(synth_, ch, program); }
    void pitchBend(int ch, int value) override { fluid_synth_pitch_bend(synth_, ch, value); }
    void render(int16_t* out, int frames, int channels) override {
        framesRendered_ += uint64_t(frames);
        if (channels >= 2) fluid_synth_write_s16(synth_, frames, out, 0, channels, out, 1, channels);
        else fluid_synth_write_s16(synth_, frames, out, 0, 1, out, 0, 1);
    }
    void setGain(float gain) override { fluid_synth_set_gain(synth_, gain); }
    float gain() const override { return fluid_synth_get_gain(synth_); }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    // Frames taken from the synthesizer since it was made.
    uint64_t framesRendered_ = 0;
};

}  // namespace

std::unique_ptr<SynthEngine> newFluidSynthEngine(std::vector<uint8_t> soundFont, int sampleRate, std::string& error) {
    auto engine = std::make_unique<FluidEngine>();
    if (!engine->load(std::move(soundFont), sampleRate)) {
        error = "FluidSynth could not load the SoundFont";
        return nullptr;
    }
    return engine;
}

}  // namespace zr

#include "engine/platform/midi_synth.h"

#include <fluidsynth.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/files.h"

namespace plat {

namespace {

fluid_settings_t* S(void* p) { return static_cast<fluid_settings_t*>(p); }
fluid_synth_t* Y(void* p) { return static_cast<fluid_synth_t*>(p); }
fluid_player_t* P(void* p) { return static_cast<fluid_player_t*>(p); }

bool isStandardMidi(const std::string& path) {
    NativeFile f;
    // The path is native already; a leading slash keeps it from being rewritten.
    if (!f.open(path, OpenAccess::Read)) return false;
    char magic[4] = {};
    return f.read(magic, 4) == 4 && std::memcmp(magic, "MThd", 4) == 0;
}

}  // namespace

MidiSynth::MidiSynth(int rate) : rate_(rate) {}

MidiSynth::~MidiSynth() {
    close();
    std::lock_guard<std::mutex> lock(mutex_);
    if (synth_) delete_fluid_synth(Y(synth_));
    if (settings_) delete_fluid_settings(S(settings_));
    synth_ = settings_ = nullptr;
}

std::string MidiSynth::soundFontPath() {
    if (const char* env = std::getenv("THN3_SOUNDFONT"); env && *env) return env;
    for (const char* p : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (fileExists(p)) return p;
    return {};
}

bool MidiSynth::startSynth(std::string* error) {
    if (synth_) return true;
    std::string font = soundFontPath();
    if (font.empty()) {
        if (error) *error = "No General MIDI sound font is installed (fluid-soundfont-gm).";
        return false;
    }
    // FluidSynth's own messages would go to the terminal; the players report.
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) {
        if (error) *error = "The music synthesizer could not be set up.";
        return false;
    }
    fluid_settings_setnum(settings, "synth.sample-rate", double(rate_));
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    // Samples load when a piece first asks for an instrument, not all at start.
    // Loading selects no instrument and a piece starts without a reset, so
    // no channel holds the default piano and drums unless the music asks for
    // them: only what is played is ever in memory.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    // 64 voices are more than a General MIDI piece asks for (24), and every
    // voice held costs memory whether it sounds or not.
    fluid_settings_setint(settings, "synth.polyphony", 64);
    fluid_settings_setint(settings, "player.reset-synth", 0);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, font.c_str(), 0) == FLUID_FAILED) {
        if (synth) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        if (error) *error = "The sound font " + font + " could not be loaded.";
        return false;
    }
    settings_ = settings;
    synth_ = synth;
    // Reading the font's tables leaves freed scratch memory behind; hand it back.
    malloc_trim(0);
    return true;
}

bool MidiSynth::open(const std::string& nativePath, std::string* error) {
    close();
    if (!isStandardMidi(nativePath)) {
        if (error) *error = "The file is not a standard MIDI file: " + nativePath;
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!startSynth(error)) return false;
    fluid_player_t* player = new_fluid_player(Y(synth_));
    if (!player || fluid_player_add(player, nativePath.c_str()) != FLUID_OK) {
        if (player) delete_fluid_player(player);
        if (error) *error = "The MIDI file could not be opened: " + nativePath;
        return false;
    }
    fluid_player_set_playback_callback(player, &MidiSynth::onEvent, this);
    player_ = player;
    started_ = paused_ = false;
    for (bool& chosen : programChosen_) chosen = false;
    return true;
}

int MidiSynth::onEvent(void* self, fluid_midi_event_t* event) {
    // Runs inside mixInto, with the lock held.
    auto* m = static_cast<MidiSynth*>(self);
    int type = fluid_midi_event_get_type(event), channel = fluid_midi_event_get_channel(event);
    if (channel >= 0 && channel < kChannels) {
        if (type == 0xC0) m->programChosen_[channel] = true;
        // A channel that plays before any program change plays the General
        // MIDI default: program 0 of its bank (the drum kit on channel 10).
        if (type == 0x90 && fluid_midi_event_get_velocity(event) > 0 && !m->programChosen_[channel]) {
            fluid_synth_program_change(Y(m->synth_), channel, 0);
            m->programChosen_[channel] = true;
        }
    }
    return fluid_synth_handle_midi_event(Y(m->synth_), event);
}

bool MidiSynth::play(std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!player_ || fluid_player_play(P(player_)) != FLUID_OK) {
        if (error) *error = "The music could not be played.";
        return false;
    }
    started_ = true;
    paused_ = false;
    return true;
}

bool MidiSynth::pause(std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!player_ || !started_) {
        if (error) *error = "No music is playing.";
        return false;
    }
    fluid_player_stop(P(player_));
    fluid_synth_all_notes_off(Y(synth_), -1);
    paused_ = true;
    return true;
}

bool MidiSynth::resume(std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!player_ || !paused_ || fluid_player_play(P(player_)) != FLUID_OK) {
        if (error) *error = "The music could not be resumed.";
        return false;
    }
    paused_ = false;
    return true;
}

void MidiSynth::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (player_) {
        fluid_player_stop(P(player_));
        delete_fluid_player(P(player_));
        player_ = nullptr;
    }
    if (synth_) {
        // As a reset would leave it, but with no instrument chosen (a reset
        // chooses the piano and the drums everywhere, loading both).
        fluid_synth_t* y = Y(synth_);
        fluid_synth_all_sounds_off(y, -1);
        for (int c = 0; c < kChannels; ++c) {
            fluid_synth_cc(y, c, 121, 0);  // reset all controllers
            fluid_synth_unset_program(y, c);
            fluid_synth_bank_select(y, c, c == 9 ? 128 : 0);
        }
    }
    started_ = paused_ = false;
}

DeviceMode MidiSynth::mode() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!player_) return DeviceMode::Closed;
    if (paused_) return DeviceMode::Paused;
    if (started_ && fluid_player_get_status(P(player_)) == FLUID_PLAYER_PLAYING) return DeviceMode::Playing;
    return DeviceMode::Stopped;
}

void MidiSynth::mixInto(float* out, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!synth_ || !player_) return;
    constexpr size_t kChunk = sizeof scratch_ / sizeof scratch_[0] / 2;
    while (frames > 0) {
        size_t n = frames < kChunk ? frames : kChunk;
        std::memset(scratch_, 0, sizeof scratch_);
        fluid_synth_write_float(Y(synth_), int(n), scratch_, 0, 2, scratch_, 1, 2);
        for (size_t i = 0; i < 2 * n; ++i) out[i] += scratch_[i];
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace plat

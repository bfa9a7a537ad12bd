// MIDI music through FluidSynth with a General MIDI sound font: a standard
// MIDI file is played by FluidSynth's own player, timed by the samples the
// mixer asks for, so the music moves exactly as fast as it is heard (and as
// fast as a test renders it). The font's samples load when a piece first
// plays an instrument, so only the instruments played take memory.
#pragma once
#include <cstddef>
#include <mutex>
#include <string>

#include "engine/platform/audio.h"
#include "engine/platform/mixer.h"

struct _fluid_midi_event_t;
typedef struct _fluid_midi_event_t fluid_midi_event_t;

namespace plat {

class MidiSynth final : public MusicSource {
public:
    explicit MidiSynth(int rate);
    ~MidiSynth() override;
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // The sound font: THN3_SOUNDFONT when set, else the system's General MIDI
    // font; empty when none is installed.
    static std::string soundFontPath();

    // Opens a standard MIDI file (loading the sound font on first use).
    bool open(const std::string& nativePath, std::string* error);
    bool play(std::string* error);
    bool pause(std::string* error);
    bool resume(std::string* error);
    void close();
    DeviceMode mode();

    void mixInto(float* out, size_t frames) override;

private:
    bool startSynth(std::string* error);
    // Every event of the piece on its way to the synthesizer.
    static int onEvent(void* self, fluid_midi_event_t* event);
    static constexpr int kChannels = 16;

    std::mutex mutex_;
    int rate_;
    void* settings_ = nullptr;  // fluid_settings_t
    void* synth_ = nullptr;     // fluid_synth_t
    void* player_ = nullptr;    // fluid_player_t
    bool started_ = false;
    bool paused_ = false;
    bool programChosen_[kChannels] = {};  // since the piece was opened
    float scratch_[2 * 1024] = {};
};

}  // namespace plat

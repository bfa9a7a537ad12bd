// MIDI music through FluidSynth with a General MIDI sound font: a standard
// MIDI file is played by FluidSynth's own player, timed by the samples the
// mixer asks for, so the music moves exactly as fast as it is heard (and as
// fast as a test renders it).
#pragma once
#include <cstddef>
#include <mutex>
#include <string>

#include "engine/platform/audio.h"
#include "engine/platform/mixer.h"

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

    std::mutex mutex_;
    int rate_;
    void* settings_ = nullptr;  // fluid_settings_t
    void* synth_ = nullptr;     // fluid_synth_t
    void* player_ = nullptr;    // fluid_player_t
    bool started_ = false;
    bool paused_ = false;
    float scratch_[2 * 1024] = {};
};

}  // namespace plat

// The desktop's audio: our mixer and the MIDI synthesizer played through an
// SDL audio device. The device opens on first need (sound, music or video
// sound) and stays open; when the machine has no usable output, SDL's silent
// "dummy" device takes its place, so sounds still run their course in time.
// CD audio: no drives on this platform.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/audio.h"
#include "engine/platform/midi_synth.h"
#include "engine/platform/mixer.h"

namespace plat {

class SdlAudio final : public Audio {
public:
    SdlAudio();
    ~SdlAudio() override;

    bool openSound() override;
    void closeSound() override;
    bool soundOpen() const override { return soundOn_; }
    int createBuffer(const PcmFormat& fmt, uint32_t bytes) override;
    void releaseBuffer(int buffer) override { mixer_.release(buffer); }
    bool writeBuffer(int buffer, uint32_t offset, const void* data, uint32_t bytes) override {
        return mixer_.write(buffer, offset, data, bytes);
    }
    bool playBuffer(int buffer, bool loop) override { return mixer_.play(buffer, loop); }
    void stopBuffer(int buffer) override { mixer_.stop(buffer); }
    bool bufferPlaying(int buffer) override { return mixer_.playing(buffer); }
    bool bufferPosition(int buffer, uint32_t* play, uint32_t* write) override {
        return mixer_.position(buffer, play, write);
    }
    void setBufferVolume(int buffer, int32_t cb) override { mixer_.setVolume(buffer, cb); }
    void setBufferPan(int buffer, int32_t pan) override { mixer_.setPan(buffer, pan); }

    bool midiOpen(const std::string& nativePath, std::string* error) override;
    bool midiPlay(std::string* error) override { return midi_.play(error); }
    bool midiPause(std::string* error) override { return midi_.pause(error); }
    bool midiResume(std::string* error) override { return midi_.resume(error); }
    void midiClose() override { midi_.close(); }
    DeviceMode midiMode() override { return midi_.mode(); }

    int cdDriveCount() override { return 0; }
    bool cdOpen(int) override { return false; }
    int cdTrackCount() override { return 0; }
    uint32_t cdTrackLength(int) override { return 0; }
    bool cdPlayTrack(int) override { return false; }
    void cdStop() override {}
    void cdClose() override {}
    DeviceMode cdMode() override { return DeviceMode::Closed; }
    void cdSetVolume(uint16_t, uint16_t) override {}

    int outputRate() const override { return mixer_.outputRate(); }
    void queueVideoSound(const int16_t* frames, size_t count) override;
    void clearVideoSound() override { mixer_.clearStream(); }

    // The SDL driver in use ("" while no device is open).
    const std::string& driver() const { return driver_; }
    // Frames the device has pulled so far.
    uint64_t framesPulled() const;

private:
    bool openDevice();
    static void pull(void* self, uint8_t* stream, int len);

    Mixer mixer_;
    MidiSynth midi_;
    uint32_t device_ = 0;
    bool sdlStarted_ = false;
    bool direct_ = false;  // the driver was started by name, not as a subsystem
    bool soundOn_ = false;
    std::string driver_;
    uint64_t pulled_ = 0;
};

// The desktop audio as the desktop backend owns it.
std::unique_ptr<Audio> makeSdlAudio();

}  // namespace plat

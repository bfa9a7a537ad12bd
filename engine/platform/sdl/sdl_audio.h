// The desktop's audio: our mixer and the MIDI synthesizer played through an
// SDL audio device. The device opens on first need (sound, music or video
// sound) and stays open; when the machine has no usable output, SDL's silent
// "dummy" device takes its place, so sounds still run their course in time.
// The opening runs on a thread of its own: sound systems that are slow to
// answer, or to say they are not there, never hold up the program; the mix
// takes sounds at once and is heard once the device pulls.
// CD audio: no drives on this platform.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/audio.h"
#include "engine/platform/midi_synth.h"
#include "engine/platform/mixer.h"

struct SDL_Thread;

namespace plat {

class SdlAudio final : public Audio {
public:
    // Opens an output for the wanted format (an SDL audio request whose
    // callback pulls the mix): the device id, 0 when none; the driver's name
    // in `driver`.
    using DeviceOpener = std::function<uint32_t(const void* wanted, std::string& driver)>;

    // `opener` replaces SDL's (tests); it runs on the opening thread.
    explicit SdlAudio(DeviceOpener opener = {});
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

    // Waits for the opening begun by the first need; whether a device opened.
    bool waitForDevice();
    // The SDL driver in use ("" when no device opened); waits for the opening.
    std::string driver();
    // Frames the device has pulled so far.
    uint64_t framesPulled() const;

private:
    // Begins the opening (once); false when it ended without a device.
    bool openDevice();
    static void pull(void* self, uint8_t* stream, int len);
    static int runOpening(void* self);
    uint32_t openWithSdl(const void* wanted, std::string& driver);

    Mixer mixer_;
    MidiSynth midi_;
    DeviceOpener opener_;
    SDL_Thread* opening_ = nullptr;  // an SDL thread: SDL frees its per-thread state
    std::atomic<bool> openingBegun_{false};
    std::atomic<bool> openingFailed_{false};
    uint32_t device_ = 0;        // written by the opening thread, read after it is joined
    bool sdlStarted_ = false;    // likewise
    std::string driver_;         // likewise
    bool soundOn_ = false;
    uint64_t pulled_ = 0;
};

// The desktop audio as the desktop backend owns it.
std::unique_ptr<Audio> makeSdlAudio();

}  // namespace plat

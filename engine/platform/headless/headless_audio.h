// The headless audio: the real mixer run on the virtual clock (every call
// first moves it on by the time that passed), a MIDI player that plays for a
// set time, CD drives only when a test gives some, and a record of the calls.
// Nothing is heard; a test can keep the mixed output and look at it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/audio.h"
#include "engine/platform/clock.h"
#include "engine/platform/mixer.h"

namespace plat {

class HeadlessAudio final : public Audio {
public:
    explicit HeadlessAudio(Clock& clock);

    bool openSound() override;
    void closeSound() override;
    bool soundOpen() const override { return soundOn_; }
    int createBuffer(const PcmFormat& fmt, uint32_t bytes) override;
    void releaseBuffer(int buffer) override;
    bool writeBuffer(int buffer, uint32_t offset, const void* data, uint32_t bytes) override;
    bool playBuffer(int buffer, bool loop) override;
    void stopBuffer(int buffer) override;
    bool bufferPlaying(int buffer) override;
    bool bufferPosition(int buffer, uint32_t* play, uint32_t* write) override;
    void setBufferVolume(int buffer, int32_t centibels) override;
    void setBufferPan(int buffer, int32_t pan) override;

    bool midiOpen(const std::string& nativePath, std::string* error) override;
    bool midiPlay(std::string* error) override;
    bool midiPause(std::string* error) override;
    bool midiResume(std::string* error) override;
    void midiClose() override;
    DeviceMode midiMode() override;

    int cdDriveCount() override { return int(cdDrives_.size()); }
    bool cdOpen(int drive) override;
    int cdTrackCount() override;
    uint32_t cdTrackLength(int track) override;
    bool cdPlayTrack(int track) override;
    void cdStop() override;
    void cdClose() override;
    DeviceMode cdMode() override;
    void cdSetVolume(uint16_t left, uint16_t right) override;

    int outputRate() const override { return mixer_.outputRate(); }
    void queueVideoSound(const int16_t* frames, size_t count) override;
    void clearVideoSound() override;

    // Tests.
    void setSoundAvailable(bool on) { soundAvailable_ = on; }
    // How long a MIDI piece plays before it ends (default one minute).
    void setMidiLength(uint32_t ms) { midiLength_ = ms; }
    const std::string& midiPath() const { return midiPath_; }
    // CD drives, each with its tracks' lengths in milliseconds.
    void setCdDrives(std::vector<std::vector<uint32_t>> drives) { cdDrives_ = std::move(drives); }
    int cdOpenDrive() const { return cdDrive_; }
    int cdPlayingTrack() const { return cdTrack_; }
    uint16_t cdVolumeLeft() const { return cdLeft_; }
    // Keeps what the mixer renders from now on (else it only moves on).
    void captureOutput(bool on);
    const std::vector<int16_t>& captured() { sync(); return captured_; }
    // Every call in order, e.g. "play 2 loop" or "volume 2 -800".
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    Mixer& mixer() { return mixer_; }
    // Moves the mixer to the clock's time now.
    void sync();

private:
    void record(std::string call) { calls_.push_back(std::move(call)); }
    // Milliseconds a timed device has played.
    uint32_t playedMs(uint64_t since, uint32_t before, bool running) const;

    Clock& clock_;
    Mixer mixer_;
    uint64_t framesDone_ = 0;
    bool soundAvailable_ = true;
    bool soundOn_ = false;
    bool capture_ = false;
    std::vector<int16_t> captured_;
    std::vector<std::string> calls_;

    std::string midiPath_;
    bool midiOpen_ = false, midiStarted_ = false, midiPaused_ = false;
    uint64_t midiSince_ = 0;
    uint32_t midiBefore_ = 0;
    uint32_t midiLength_ = 60000;

    std::vector<std::vector<uint32_t>> cdDrives_;
    int cdDrive_ = -1;
    int cdTrack_ = 0;
    uint64_t cdSince_ = 0;
    uint16_t cdLeft_ = 0xFFFF, cdRight_ = 0xFFFF;
};

}  // namespace plat

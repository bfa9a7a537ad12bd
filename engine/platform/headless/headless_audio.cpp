/*
 * Plays sound against a clock and not a device. Calls that touch the mixer first run sync, which
 * renders or skips the frames due since the last call, so a change takes effect at the virtual
 * moment it is made. Music and CD produce no samples: they keep a start time and a length, and
 * their mode is worked out when asked. Playing needs a successful open before it, and the calls
 * that command a device leave a line of text for tests to compare.
 */
#include "engine/platform/headless/headless_audio.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/files.h"

namespace plat {

namespace {
constexpr int kRate = 44100;
// A test that keeps the output gets at most this much (ten minutes).
constexpr size_t kMaxCaptured = size_t(kRate) * 2 * 600;
}  // namespace

HeadlessAudio::HeadlessAudio(Clock& clock) : clock_(clock), mixer_(kRate) {
    // Counts from the clock's present time, so the first sync does not render the time before this
    // object existed.
    framesDone_ = clock_.ms() * uint64_t(kRate) / 1000;
}

void HeadlessAudio::sync() {
    // Worked out from the whole time and not from steps, so rounding does not add up: 1 ms gives
    // 44 frames, and 10 ms gives 441, not 440.
    uint64_t target = plat::clock().ms() * uint64_t(kRate) / 1000;
    // Several calls within the same millisecond render nothing more.
    if (target <= framesDone_) return;
    uint64_t frames = target - framesDone_;
    framesDone_ = target;
    if (capture_ && captured_.size() < kMaxCaptured) {
        // A frame is two samples, so the room left is halved. Frames that no longer fit are
        // skipped below, which keeps the mixer in time when the capture is full.
        size_t n = size_t(std::min<uint64_t>(frames, (kMaxCaptured - captured_.size()) / 2));
        size_t at = captured_.size();
        captured_.resize(at + 2 * n);
        mixer_.render(captured_.data() + at, n);
        frames -= n;
    }
    if (frames) mixer_.skip(size_t(frames));
}

void HeadlessAudio::captureOutput(bool on) {
    // Time up to now is handled under the old setting before it changes. Turning capture off also
    // drops what was kept.
    sync();
    capture_ = on;
    captured_.clear();
}

bool HeadlessAudio::openSound() {
    record(soundAvailable_ ? "openSound" : "openSound failed");
    soundOn_ = soundAvailable_;
    return soundOn_;
}

void HeadlessAudio::closeSound() {
    record("closeSound");
    soundOn_ = false;
}

// Gives -1 while sound is closed. The attempt is recorded either way, as rate/channels/bits, size
// and result: "create 22050/1/8 4096 -> -1".
int HeadlessAudio::createBuffer(const PcmFormat& fmt, uint32_t bytes) {
    sync();
    int id = soundOn_ ? mixer_.create(fmt, bytes) : -1;
    record("create " + std::to_string(fmt.rate) + "/" + std::to_string(fmt.channels) + "/" +
           std::to_string(fmt.bits) + " " + std::to_string(bytes) + " -> " + std::to_string(id));
    return id;
}

void HeadlessAudio::releaseBuffer(int buffer) {
    sync();
    record("release " + std::to_string(buffer));
    mixer_.release(buffer);
}

// Writes leave no line in the record, and neither do the two queries below.
bool HeadlessAudio::writeBuffer(int buffer, uint32_t offset, const void* data, uint32_t bytes) {
    sync();
    return mixer_.write(buffer, offset, data, bytes);
}

bool HeadlessAudio::playBuffer(int buffer, bool loop) {
    sync();
    record("play " + std::to_string(buffer) + (loop ? " loop" : ""));
    return mixer_.play(buffer, loop);
}

void HeadlessAudio::stopBuffer(int buffer) {
    sync();
    record("stop " + std::to_string(buffer));
    mixer_.stop(buffer);
}

bool HeadlessAudio::bufferPlaying(int buffer) {
    // A buffer that does not loop ends by time alone, so the mixer must be brought up to now
    // before it is asked.
    sync();
    return mixer_.playing(buffer);
}

bool HeadlessAudio::bufferPosition(int buffer, uint32_t* play, uint32_t* write) {
    sync();
    return mixer_.position(buffer, play, write);
}

void HeadlessAudio::setBufferVolume(int buffer, int32_t centibels) {
    sync();
    record("volume " + std::to_string(buffer) + " " + std::to_string(centibels));
    mixer_.setVolume(buffer, centibels);
}

void HeadlessAudio::setBufferPan(int buffer, int32_t pan) {
    sync();
    record("pan " + std::to_string(buffer) + " " + std::to_string(pan));
    mixer_.setPan(buffer, pan);
}

// Adds the present span to what was played before it: before 1500, since 10000 and now 10400 give
// 1900. The sum is 64-bit and stops at the largest 32-bit value instead of wrapping.
uint32_t HeadlessAudio::playedMs(uint64_t since, uint32_t before, bool running) const {
    uint64_t now = plat::clock().ms();
    uint64_t total = before + (running && now > since ? now - since : 0);
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}

bool HeadlessAudio::midiOpen(const std::string& nativePath, std::string* error) {
    // The old piece is closed first, so it is gone even when the new file is refused.
    midiClose();
    record("midiOpen " + nativePath);
    NativeFile f;
    char magic[4] = {};
    // Only the four-byte tag at the start is checked; a shorter file fails on the read count.
    if (!f.open(nativePath, OpenAccess::Read) || f.read(magic, 4) != 4 || std::memcmp(magic, "MThd", 4) != 0) {
        if (error) *error = "The file is not a standard MIDI file: " + nativePath;
        return false;
    }
    midiPath_ = nativePath;
    midiOpen_ = true;
    midiStarted_ = midiPaused_ = false;
    midiBefore_ = 0;
    return true;
}

bool HeadlessAudio::midiPlay(std::string* error) {
    record("midiPlay");
    if (!midiOpen_) {
        if (error) *error = "No music is open.";
        return false;
    }
    midiStarted_ = true;
    midiPaused_ = false;
    // Play starts from the beginning, even when paused; midiResume is the one that goes on.
    midiBefore_ = 0;
    midiSince_ = plat::clock().ms();
    return true;
}

bool HeadlessAudio::midiPause(std::string* error) {
    record("midiPause");
    // Asked through the mode, so a piece that has run out cannot be paused.
    if (midiMode() != DeviceMode::Playing) {
        if (error) *error = "No music is playing.";
        return false;
    }
    // Banks the time played so far. After 2000 ms of play, a pause and 300 ms more, the total is
    // 2300: the pause itself does not count.
    midiBefore_ = playedMs(midiSince_, midiBefore_, true);
    midiPaused_ = true;
    return true;
}

bool HeadlessAudio::midiResume(std::string* error) {
    record("midiResume");
    if (!midiOpen_ || !midiPaused_) {
        if (error) *error = "The music is not paused.";
        return false;
    }
    midiPaused_ = false;
    midiSince_ = plat::clock().ms();
    return true;
}

void HeadlessAudio::midiClose() {
    if (!midiOpen_) return;
    record("midiClose");
    midiOpen_ = midiStarted_ = midiPaused_ = false;
}

DeviceMode HeadlessAudio::midiMode() {
    if (!midiOpen_) return DeviceMode::Closed;
    // Tested before midiStarted_, which stays set during a pause.
    if (midiPaused_) return DeviceMode::Paused;
    if (midiStarted_ && playedMs(midiSince_, midiBefore_, true) < midiLength_) return DeviceMode::Playing;
    return DeviceMode::Stopped;
}

bool HeadlessAudio::cdOpen(int drive) {
    record("cdOpen " + std::to_string(drive));
    // A refused drive leaves the one open before as it was.
    if (drive < 0 || drive >= int(cdDrives_.size())) return false;
    cdDrive_ = drive;
    cdTrack_ = 0;
    return true;
}

int HeadlessAudio::cdTrackCount() { return cdDrive_ >= 0 ? int(cdDrives_[size_t(cdDrive_)].size()) : 0; }

uint32_t HeadlessAudio::cdTrackLength(int track) {
    // Tracks count from 1. With no drive open the count is 0, so the -1 in cdDrive_ never reaches
    // the index below.
    if (track < 1 || track > cdTrackCount()) return 0;
    return cdDrives_[size_t(cdDrive_)][size_t(track - 1)];
}

bool HeadlessAudio::cdPlayTrack(int track) {
    record("cdPlay " + std::to_string(track));
    // A length of 0 covers a closed drive, a track out of range and an empty track. The track
    // playing before goes on.
    if (cdTrackLength(track) == 0) return false;
    cdTrack_ = track;
    cdSince_ = plat::clock().ms();
    return true;
}

void HeadlessAudio::cdStop() {
    record("cdStop");
    cdTrack_ = 0;
}

void HeadlessAudio::cdClose() {
    if (cdDrive_ < 0) return;
    record("cdClose");
    cdDrive_ = -1;
    cdTrack_ = 0;
}

DeviceMode HeadlessAudio::cdMode() {
    if (cdDrive_ < 0) return DeviceMode::Closed;
    // Track 0 means none. A track that has run out keeps its number, and only the mode turns to
    // Stopped.
    if (cdTrack_ && playedMs(cdSince_, 0, true) < cdTrackLength(cdTrack_)) return DeviceMode::Playing;
    return DeviceMode::Stopped;
}

void HeadlessAudio::cdSetVolume(uint16_t left, uint16_t right) {
    record("cdVolume " + std::to_string(left) + " " + std::to_string(right));
    cdLeft_ = left;
    cdRight_ = right;
}

void HeadlessAudio::queueVideoSound(const int16_t* frames, size_t count) {
    // Time already gone is rendered first, so it does not use up the new frames.
    sync();
    mixer_.queueStream(frames, count);
}

void HeadlessAudio::clearVideoSound() {
    sync();
    mixer_.clearStream();
}

}  // namespace plat

// Our own mixer: sound buffers of any PCM format resampled and mixed into
// interleaved stereo 16-bit frames at one output rate, each at its volume
// (centibels) and pan, with the music synthesizer and the video sound queue
// added on top. The output device only pulls rendered frames, so the whole
// mix can be rendered and checked without one.
//
// Every operation takes the mixer's lock: the device pulls on its own thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/platform/audio.h"

namespace plat {

// Something that adds stereo frames to the mix (the MIDI synthesizer).
class MusicSource {
public:
    virtual ~MusicSource() = default;
    // Adds `frames` interleaved stereo frames (floats, full scale 1.0) to out.
    virtual void mixInto(float* out, size_t frames) = 0;
};

class Mixer {
public:
    static constexpr int kMaxBuffers = 64;
    // A buffer longer than this is refused (the players stream long sounds).
    static constexpr uint32_t kMaxBufferBytes = 64u << 20;
    // Video sound beyond this many frames is dropped rather than queued.
    static constexpr size_t kMaxQueuedFrames = 44100 * 4;

    explicit Mixer(int outputRate = 44100);

    int outputRate() const { return rate_; }
    int create(const PcmFormat& fmt, uint32_t bytes);
    void release(int buffer);
    void releaseAll();
    bool write(int buffer, uint32_t offset, const void* data, uint32_t bytes);
    bool play(int buffer, bool loop);
    void stop(int buffer);
    bool playing(int buffer);
    bool position(int buffer, uint32_t* play, uint32_t* write);
    void setVolume(int buffer, int32_t centibels);
    void setPan(int buffer, int32_t pan);
    int bufferCount();

    void setMusic(MusicSource* source);
    void queueStream(const int16_t* frames, size_t count);
    void clearStream();
    size_t streamQueued();

    // Renders `frames` stereo frames into out (2 x frames values).
    void render(int16_t* out, size_t frames);
    // Moves every buffer on by `frames` without mixing (a clock with no
    // listener); the music source is not asked.
    void skip(size_t frames);

    // Gain of a volume in centibels, as a factor (0 dB = 1.0).
    static float gainOf(int32_t centibels);
    // Left and right gains of a pan: one side is attenuated by |pan| cB.
    static void panGains(int32_t pan, float* left, float* right);

private:
    struct Voice {
        bool used = false;
        PcmFormat fmt;
        std::vector<uint8_t> data;
        uint32_t frames = 0;
        uint64_t pos = 0;     // frame position, 32.32 fixed point
        uint64_t step = 0;    // source frames per output frame, 32.32
        bool playing = false;
        bool loop = false;
        int32_t volume = 0;
        int32_t pan = 0;
    };
    Voice* voice(int buffer);
    // Sample of a voice at a whole frame index, as -1..1 left and right.
    static void sampleAt(const Voice& v, uint32_t frame, float* l, float* r);
    // Moves a voice on by one output frame; false when it ended.
    static bool advance(Voice& v);

    std::mutex mutex_;
    int rate_;
    Voice voices_[kMaxBuffers];
    MusicSource* music_ = nullptr;
    std::deque<int16_t> stream_;
    std::vector<float> scratch_;
};

}  // namespace plat

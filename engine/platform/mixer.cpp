/*
 * Mixes in floats and rounds to 16 bits only at the end: first the voices, then the music, then
 * the head of the video sound queue. A voice's place is a fixed-point frame position moved on by a
 * step, the ratio of its own rate to the output rate; play and stop leave that place alone.
 * Callers name a voice by its slot number, which holds until the voice is released. The private
 * helpers take no lock and count on their caller holding it.
 */
#include "engine/platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

// A rate of 0 or less becomes 44100, so the division by rate_ in create always has a divisor.
Mixer::Mixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 44100) {}

// 2000 centibels are a factor of ten in amplitude: -600 gives 10^-0.3, about 0.5. From -10000 down
// the result is true silence, not the 0.00001 of the formula.
float Mixer::gainOf(int32_t centibels) {
    if (centibels >= 0) return 1.0f;
    if (centibels <= -10000) return 0.0f;
    return std::pow(10.0f, float(centibels) / 2000.0f);
}

// A positive pan lowers the left side: 600 gives about 0.5 left and 1.0 right.
void Mixer::panGains(int32_t pan, float* left, float* right) {
    pan = std::clamp(pan, int32_t(-10000), int32_t(10000));
    *left = pan > 0 ? gainOf(-pan) : 1.0f;
    *right = pan < 0 ? gainOf(pan) : 1.0f;
}

// Null for a number out of range or a slot not in use. The pointer is good only while the lock is
// held, since a release resets the slot in place.
Mixer::Voice* Mixer::voice(int buffer) {
    if (buffer < 0 || buffer >= kMaxBuffers || !voices_[buffer].used) return nullptr;
    return &voices_[buffer];
}

int Mixer::create(const PcmFormat& fmt, uint32_t bytes) {
    // At least one whole frame is required, so a used voice never has 0 frames and the remainders
    // taken in advance and skip have a divisor.
    if (!fmt.valid() || bytes < uint32_t(fmt.frameBytes()) || bytes > kMaxBufferBytes) return -1;
    std::lock_guard<std::mutex> lock(mutex_);
    // The lowest free slot is taken, so a released number may soon name another sound.
    for (int i = 0; i < kMaxBuffers; ++i) {
        Voice& v = voices_[i];
        if (v.used) continue;
        v = Voice{};
        v.used = true;
        v.fmt = fmt;
        // A partial frame at the end is dropped: 1003 bytes of 4-byte frames make 250 frames, 1000
        // bytes.
        v.frames = bytes / uint32_t(fmt.frameBytes());
        // Starts as silence, which is 0x80 in unsigned 8-bit samples and 0 in signed 16-bit ones.
        v.data.assign(size_t(v.frames) * size_t(fmt.frameBytes()), fmt.bits == 8 ? 0x80 : 0);
        // A 22050 Hz sound at 44100 Hz output steps 0x80000000, half a frame.
        v.step = (uint64_t(fmt.rate) << 32) / uint64_t(rate_);
        return i;
    }
    return -1;
}

void Mixer::release(int buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = voice(buffer)) *v = Voice{};
}

void Mixer::releaseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& v : voices_) v = Voice{};
}

bool Mixer::write(int buffer, uint32_t offset, const void* data, uint32_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = voice(buffer);
    // The offset is checked first, so the subtraction cannot wrap; adding offset and bytes could.
    if (!v || !data || offset > v->data.size() || bytes > v->data.size() - offset) return false;
    std::memcpy(v->data.data() + offset, data, bytes);
    return true;
}

bool Mixer::play(int buffer, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = voice(buffer);
    if (!v) return false;
    // Goes on from where the voice stands: its old place after a stop, frame 0 after it has run
    // out.
    v->playing = true;
    v->loop = loop;
    return true;
}

void Mixer::stop(int buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = voice(buffer)) v->playing = false;
}

bool Mixer::playing(int buffer) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = voice(buffer);
    return v && v->playing;
}

bool Mixer::position(int buffer, uint32_t* play, uint32_t* write) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = voice(buffer);
    if (!v) return false;
    // The fraction is dropped, so the byte offset falls on a frame boundary.
    uint32_t at = uint32_t(v->pos >> 32) * uint32_t(v->fmt.frameBytes());
    if (play) *play = at;
    // The device has taken everything before the mixer's position, so that
    // is also where it is safe to write.
    if (write) *write = at;
    return true;
}

void Mixer::setVolume(int buffer, int32_t centibels) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = voice(buffer)) v->volume = std::clamp(centibels, int32_t(-10000), int32_t(0));
}

void Mixer::setPan(int buffer, int32_t pan) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = voice(buffer)) v->pan = std::clamp(pan, int32_t(-10000), int32_t(10000));
}

int Mixer::bufferCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& v : voices_) n += v.used ? 1 : 0;
    return n;
}

void Mixer::setMusic(MusicSource* source) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The source is borrowed, not owned: unset it with null before it is destroyed. Once this
    // returns, the former source is no longer inside a render.
    music_ = source;
}

void Mixer::queueStream(const int16_t* frames, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!frames) return;
    // stream_ holds two values per frame, hence the halves. When room runs short the start of the
    // new sound is kept and its tail dropped.
    size_t room = kMaxQueuedFrames > stream_.size() / 2 ? kMaxQueuedFrames - stream_.size() / 2 : 0;
    count = std::min(count, room);
    stream_.insert(stream_.end(), frames, frames + 2 * count);
}

void Mixer::clearStream() {
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.clear();
}

size_t Mixer::streamQueued() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stream_.size() / 2;
}

void Mixer::sampleAt(const Voice& v, uint32_t frame, float* l, float* r) {
    const uint8_t* p = v.data.data() + size_t(frame) * size_t(v.fmt.frameBytes());
    auto one = [&](int ch) -> float {
        if (v.fmt.bits == 8) return (float(p[ch]) - 128.0f) / 128.0f;
        // Built from low byte and high byte, then read as signed, so the data needs no alignment.
        return float(int16_t(uint16_t(p[2 * ch] | (p[2 * ch + 1] << 8)))) / 32768.0f;
    };
    *l = one(0);
    *r = v.fmt.channels == 2 ? one(1) : *l;
}

bool Mixer::advance(Voice& v) {
    v.pos += v.step;
    if ((v.pos >> 32) < v.frames) return true;
    if (v.loop) {
        // The overshoot is kept, so a loop does not drift: in 100 frames, position 100.25 becomes
        // 0.25.
        v.pos -= uint64_t(v.frames) << 32;
        // A step longer than the whole buffer (tiny buffers) still lands inside.
        v.pos %= uint64_t(v.frames) << 32;
        return true;
    }
    // Played to its end: stopped, and standing at its start again.
    v.playing = false;
    v.pos = 0;
    return false;
}

void Mixer::render(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    scratch_.assign(frames * 2, 0.0f);
    float* acc = scratch_.data();
    for (auto& v : voices_) {
        if (!v.used || !v.playing) continue;
        float gain = gainOf(v.volume), gl, gr;
        panGains(v.pan, &gl, &gr);
        gl *= gain;
        gr *= gain;
        for (size_t i = 0; i < frames; ++i) {
            uint32_t at = uint32_t(v.pos >> 32);
            float frac = float(uint32_t(v.pos)) / 4294967296.0f;
            // The last frame blends into the first when looping and into itself otherwise: of 100
            // frames, 99 is followed by 0 or by 99.
            uint32_t next = at + 1 < v.frames ? at + 1 : (v.loop ? 0 : at);
            float l0, r0, l1, r1;
            sampleAt(v, at, &l0, &r0);
            sampleAt(v, next, &l1, &r1);
            acc[2 * i] += (l0 + (l1 - l0) * frac) * gl;
            acc[2 * i + 1] += (r0 + (r1 - r0) * frac) * gr;
            // A voice that ends inside the block adds nothing to the rest of it.
            if (!advance(v)) break;
        }
    }
    // Called with the mixer's lock held, so a source that calls back into the mixer would
    // deadlock.
    if (music_) music_->mixInto(acc, frames);
    // A queue shorter than the block leaves the remaining frames without video sound.
    size_t fromStream = std::min(frames, stream_.size() / 2);
    for (size_t i = 0; i < fromStream * 2; ++i) acc[i] += float(stream_[i]) / 32768.0f;
    stream_.erase(stream_.begin(), stream_.begin() + std::ptrdiff_t(fromStream * 2));
    for (size_t i = 0; i < frames * 2; ++i) {
        // Clamping before scaling keeps loud sums from wrapping: 1.3 becomes 32767.
        float s = std::clamp(acc[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = int16_t(std::lround(s));
    }
}

void Mixer::skip(size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& v : voices_) {
        if (!v.used || !v.playing) continue;
        // Whole steps at once: the same end as advancing frame by frame.
        unsigned __int128 moved = (unsigned __int128)v.step * frames;
        // In 128 bits, because step times a large frame count can pass 64.
        unsigned __int128 end = (unsigned __int128)v.pos + moved;
        unsigned __int128 length = (unsigned __int128)v.frames << 32;
        if (end < length) {
            v.pos = uint64_t(end);
        } else if (v.loop) {
            v.pos = uint64_t(end % length);
        } else {
            v.playing = false;
            v.pos = 0;
        }
    }
    // Queued video sound is used up as render would do it, so it keeps pace with the voices.
    size_t fromStream = std::min(frames, stream_.size() / 2);
    stream_.erase(stream_.begin(), stream_.begin() + std::ptrdiff_t(fromStream * 2));
}

}  // namespace plat

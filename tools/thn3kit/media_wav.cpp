// Synthesized sound cues and the WAV writer.
#include <algorithm>
#include <cmath>

#include "engine/core/le.h"
#include "tools/thn3kit/media_kit.h"

namespace kitmedia {

namespace {

std::vector<uint8_t> riffWave(uint16_t channels, uint32_t rate, uint16_t bits, const uint8_t* data, size_t bytes) {
    std::vector<uint8_t> out;
    tavr::ByteWriter w(out);
    uint16_t block = uint16_t(channels * bits / 8);
    w.bytes("RIFF", 4);
    w.u32(uint32_t(4 + 8 + 16 + 8 + bytes + (bytes & 1)));
    w.bytes("WAVE", 4);
    w.bytes("fmt ", 4);
    w.u32(16);
    w.u16(1);  // PCM
    w.u16(channels);
    w.u32(rate);
    w.u32(rate * block);
    w.u16(block);
    w.u16(bits);
    w.bytes("data", 4);
    w.u32(uint32_t(bytes));
    w.bytes(data, bytes);
    if (bytes & 1) w.u8(0);
    return out;
}

// The kit's noise: the same numbers every build.
struct Noise {
    uint32_t state = 0x12345678;
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(int32_t(state >> 8) - (1 << 23)) / float(1 << 23);
    }
};

constexpr float kPi = 3.14159265358979f;

std::vector<int16_t> toSamples(const std::vector<float>& v) {
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = int16_t(std::lround(std::clamp(v[i], -1.0f, 1.0f) * 32000.0f));
    return out;
}

}  // namespace

std::vector<uint8_t> wavFile16(const std::vector<int16_t>& mono, int rate) {
    std::vector<uint8_t> bytes(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) tavr::putU16(&bytes[2 * i], uint16_t(mono[i]));
    return riffWave(1, uint32_t(rate), 16, bytes.data(), bytes.size());
}

std::vector<uint8_t> wavFile8(const std::vector<uint8_t>& mono, int rate) {
    return riffWave(1, uint32_t(rate), 8, mono.data(), mono.size());
}

std::vector<int16_t> synthCue(const std::string& name, int rate) {
    auto seconds = [rate](float s) { return size_t(s * float(rate)); };
    std::vector<float> v;
    Noise noise;
    if (name == "CLICK") {
        // A short knock: a falling sine with a sharp decay.
        v.resize(seconds(0.04f));
        for (size_t i = 0; i < v.size(); ++i) {
            float t = float(i) / float(rate);
            v[i] = 0.8f * std::sin(2 * kPi * (1800.0f - 9000.0f * t) * t) * std::exp(-t * 120.0f);
        }
    } else if (name == "CHIME") {
        // A bell: a few inharmonic partials, each decaying at its own rate.
        static const float partials[][3] = {{880.0f, 0.5f, 4.0f}, {1760.0f, 0.25f, 6.0f}, {2490.0f, 0.15f, 9.0f},
                                            {3300.0f, 0.1f, 12.0f}};
        v.resize(seconds(0.6f));
        for (size_t i = 0; i < v.size(); ++i) {
            float t = float(i) / float(rate), s = 0;
            for (const auto& p : partials) s += p[1] * std::sin(2 * kPi * p[0] * t) * std::exp(-t * p[2]);
            v[i] = s * std::min(1.0f, t * 400.0f);
        }
    } else if (name == "WHOOSH") {
        // Noise through a low-pass filter that opens and closes.
        v.resize(seconds(0.45f));
        float y = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            float t = float(i) / float(v.size());
            float a = 0.02f + 0.3f * std::sin(kPi * t);
            y += a * (noise.next() - y);
            v[i] = 1.6f * y * std::sin(kPi * t);
        }
    } else if (name == "DRUM") {
        // A low thump: a pitch drop and a burst of noise.
        v.resize(seconds(0.3f));
        for (size_t i = 0; i < v.size(); ++i) {
            float t = float(i) / float(rate);
            v[i] = 0.9f * std::sin(2 * kPi * (110.0f * t - 60.0f * t * t)) * std::exp(-t * 12.0f) +
                   0.2f * noise.next() * std::exp(-t * 60.0f);
        }
    } else if (name == "CONNECT") {
        // Two plucked notes a fifth apart, the second a little after the
        // first, each with a soft octave above it.
        v.resize(seconds(0.9f));
        const float notes[2][2] = {{0.0f, 523.25f}, {0.18f, 783.99f}};
        for (size_t i = 0; i < v.size(); ++i) {
            float t = float(i) / float(rate), s = 0;
            for (const auto& n : notes) {
                const float u = t - n[0];
                if (u < 0) continue;
                const float env = std::min(1.0f, u * 300.0f) * std::exp(-u * 5.0f);
                s += 0.35f * env * (std::sin(2 * kPi * n[1] * u) + 0.3f * std::sin(4 * kPi * n[1] * u));
            }
            v[i] = s;
        }
    } else if (name == "AMBIENT") {
        // Long enough to stream: two slow drones and soft wind, in a loop
        // whose ends meet (whole cycles of each drone over two seconds).
        v.resize(seconds(2.0f));
        float y = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            float t = float(i) / float(rate);
            y += 0.05f * (noise.next() - y);
            v[i] = 0.25f * std::sin(2 * kPi * 110.0f * t) + 0.2f * std::sin(2 * kPi * 165.0f * t) * 0.5f *
                                                               (1 + std::sin(2 * kPi * 0.5f * t)) +
                   0.3f * y;
        }
    }
    return toSamples(v);
}

}  // namespace kitmedia

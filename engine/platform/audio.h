// Sound: mixed PCM voices with volume in centibels and pan, a MIDI player,
// video decoding, and CD audio (no device on this platform).
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct PcmFormat {
    int rate = 22050;
    int channels = 1;
    int bits = 8;
};

class Audio {
public:
    virtual ~Audio() = default;
    // A voice plays one buffer; -1 when none is free.
    virtual int playVoice(const uint8_t* data, size_t bytes, const PcmFormat& fmt, bool loop) = 0;
    virtual void stopVoice(int voice) = 0;
    virtual bool voicePlaying(int voice) = 0;
    // Volume in centibels (0 full, -10000 silent); pan -10000 left to 10000 right.
    virtual void setVoiceVolume(int voice, int centibels) = 0;
    virtual void setVoicePan(int voice, int pan) = 0;
    virtual bool playMidi(const std::string& path, bool loop) = 0;
    virtual void stopMidi() = 0;
    virtual bool midiPlaying() = 0;
    virtual bool hasCdAudio() = 0;
};

}  // namespace plat

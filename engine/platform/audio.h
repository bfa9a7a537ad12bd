// Sound, music and CD audio as the media players ask for them.
//
// Sound buffers are what the digital sounds play through: PCM of one format
// that plays once or loops, mixed with the others at a volume in centibels
// (0 full, -10000 silent) and a pan (-10000 left .. 10000 right). A buffer
// can be rewritten while it plays, and its play position tells which part is
// free, so long sounds stream through a small buffer.
//
// MIDI music is one piece at a time, opened from a file, played, paused,
// resumed and closed; its mode tells when it has ended. CD audio is a set of
// drives with tracks; this platform has none, so every open fails, which the
// players handle as the machine without a CD drive.
//
// Video sound is a queue of stereo frames at the output rate that the video
// player fills as it decodes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

struct PcmFormat {
    int rate = 22050;    // frames per second
    int channels = 1;    // 1 or 2
    int bits = 8;        // 8 (unsigned) or 16 (signed)
    int frameBytes() const { return channels * (bits / 8); }
    bool valid() const {
        return rate >= 1000 && rate <= 192000 && (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
    }
};

// What a music or CD device reports.
enum class DeviceMode { Closed, Stopped, Playing, Paused };

class Audio {
public:
    virtual ~Audio() = default;

    // Digital sound output, opened when sound goes on and closed when it goes
    // off. False when no output can be had.
    virtual bool openSound() = 0;
    virtual void closeSound() = 0;
    virtual bool soundOpen() const = 0;

    // A buffer of `bytes` bytes (whole frames, cleared to silence); -1 when
    // sound is closed, the format is not one we play or there is no room.
    virtual int createBuffer(const PcmFormat& fmt, uint32_t bytes) = 0;
    virtual void releaseBuffer(int buffer) = 0;
    // Copies bytes into the buffer at an offset; false when they do not fit.
    virtual bool writeBuffer(int buffer, uint32_t offset, const void* data, uint32_t bytes) = 0;
    // Starts from the current position (a buffer that played to its end
    // stands at its start again); a looping buffer wraps round.
    virtual bool playBuffer(int buffer, bool loop) = 0;
    // Stops; the position stays, so a later play goes on from there.
    virtual void stopBuffer(int buffer) = 0;
    virtual bool bufferPlaying(int buffer) = 0;
    // The byte the mixer plays next and the first byte it is safe to write.
    virtual bool bufferPosition(int buffer, uint32_t* play, uint32_t* write) = 0;
    virtual void setBufferVolume(int buffer, int32_t centibels) = 0;
    virtual void setBufferPan(int buffer, int32_t pan) = 0;

    // MIDI music. Failures say why in `error` (the text of the error box).
    virtual bool midiOpen(const std::string& nativePath, std::string* error) = 0;
    virtual bool midiPlay(std::string* error) = 0;
    virtual bool midiPause(std::string* error) = 0;
    virtual bool midiResume(std::string* error) = 0;
    virtual void midiClose() = 0;
    virtual DeviceMode midiMode() = 0;

    // CD audio: drives, and one open drive at a time.
    virtual int cdDriveCount() = 0;
    virtual bool cdOpen(int drive) = 0;
    virtual int cdTrackCount() = 0;
    // Milliseconds; 0 when there is no such track.
    virtual uint32_t cdTrackLength(int track) = 0;
    // Plays one track from its start to its end.
    virtual bool cdPlayTrack(int track) = 0;
    virtual void cdStop() = 0;
    virtual void cdClose() = 0;
    virtual DeviceMode cdMode() = 0;
    // Left and right volume of the CD audio devices (0..0xFFFF each).
    virtual void cdSetVolume(uint16_t left, uint16_t right) = 0;

    // Video sound: interleaved stereo 16-bit frames at outputRate().
    virtual int outputRate() const = 0;
    virtual void queueVideoSound(const int16_t* frames, size_t count) = 0;
    virtual void clearVideoSound() = 0;
};

// The running backend's audio.
Audio& audio();

}  // namespace plat

// The kit's own media, made by code: synthesized WAV cues, a MIDI tune from
// a small standard-MIDI-file writer, an FLC animation from our FLC encoder
// and a short AVI made with FFmpeg's libraries.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kitmedia {

// A media file of the kit: its name in the game folder (Windows form, with
// extension) and what it is.
struct MediaFile {
    std::string name;
    const char* what;
};
const std::vector<MediaFile>& kitMediaFiles();

// WAV: a RIFF WAVE file of PCM samples.
std::vector<uint8_t> wavFile16(const std::vector<int16_t>& mono, int rate);
std::vector<uint8_t> wavFile8(const std::vector<uint8_t>& mono, int rate);
// The kit's cues by name ("CLICK", "CHIME", "WHOOSH", "DRUM", "AMBIENT").
std::vector<int16_t> synthCue(const std::string& name, int rate);

// Standard MIDI files (format 1, one track per part).
struct MidiEvent {
    uint32_t tick;
    std::vector<uint8_t> bytes;  // a channel message or a meta event (0xFF ...)
};
using MidiTrack = std::vector<MidiEvent>;
std::vector<uint8_t> smfFile(uint16_t ticksPerQuarter, const std::vector<MidiTrack>& tracks);
// The kit's theme: tempo, three parts, about sixteen seconds.
std::vector<uint8_t> themeTune();

// FLC: frames of width x height palette indices in the animation's own
// colours (8-bit RGB); the first frame is stored whole, the others as line
// deltas, and a ring frame leads back to the first.
std::vector<uint8_t> encodeFlc(int width, int height, uint32_t msPerFrame, const uint8_t rgb[256][3],
                               const std::vector<std::vector<uint8_t>>& frames);
// The kit's animation: a turning emblem.
struct Animation {
    int width = 0, height = 0;
    uint32_t msPerFrame = 0;
    uint8_t rgb[256][3] = {};
    std::vector<std::vector<uint8_t>> frames;
};
Animation emblemAnimation();

// Our intro and campaign video files: frames of width x height palette
// indices (both multiples of 4) with each frame's colours as 6-bit levels
// (a frame past the last palette keeps it), and an 8-bit unsigned mono
// sound track (none when empty). Empty when the movie is not one we write.
struct SmkMovie {
    int width = 0, height = 0;
    uint32_t msPerFrame = 100;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::array<uint8_t, 768>> palettes;
    int soundRate = 0;
    std::vector<uint8_t> sound;
};
std::vector<uint8_t> encodeSmk(const SmkMovie& movie);
// The kit's video `title` at a size: a sun rising over hills as the colours
// come up; the campaign's (any title but GRINTRO) in cooler colours with a
// banner waving (gold when the title ends in WON). Ten frames a second, with
// a soft chord.
SmkMovie kitVideo(const std::string& title, int width, int height, int frames);

// The kit's video: colour bars that slide, in colours the engine's video
// colours show exactly, with a short tone.
struct VideoPlan {
    int width = 64, height = 48, framesPerSecond = 10, frames = 20;
};
// The RGB picture of a frame (width x height x 3).
std::vector<uint8_t> bannerPicture(const VideoPlan& plan, int frame);

}  // namespace kitmedia

// Writes every media file of kitMediaFiles() into the game folder. False
// with a message when one cannot be made or written.
bool kitWriteMedia(const std::string& gameDir, std::string* error);

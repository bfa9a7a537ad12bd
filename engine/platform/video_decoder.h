// Video files decoded by FFmpeg: pictures as 24-bit RGB with their times,
// or, for a video of palette pictures, as indices with the picture's own
// 256 colours; and the sound track (when there is one) resampled to interleaved stereo
// 16-bit frames and handed to a sink as it is decoded. The same decoder
// serves every backend; the engine turns the pictures into display pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class VideoDecoder {
public:
    // Pictures larger than this on a side are refused.
    static constexpr int kMaxSide = 4096;
    using SoundSink = std::function<void(const int16_t* frames, size_t count)>;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with a reason when the file is not a plain file, cannot be read
    // or holds no video stream we can decode. The container is "avi" (our
    // kit's videos: Motion-JPEG or MPEG-4 pictures, 16-bit PCM sound) or
    // "smk" (Smacker: its own pictures, its packed or plain PCM sound); the
    // file is read as that container only, whatever its
    // contents say, and only those codecs are decoded (a sound track in
    // another is left out, a picture stream in another refuses the file).
    bool open(const std::string& nativePath, std::string* error, const char* container);
    void close();
    bool isOpen() const;
    int width() const;
    int height() const;
    // Sound goes to the sink at this rate (none when no sink is set).
    void setSoundSink(SoundSink sink, int rate);
    // The next picture: width x height x 3 bytes of RGB and its time from
    // the start in milliseconds (a picture the file gives no time stands one
    // frame after the one before). False at the end of the file.
    bool next(std::vector<uint8_t>& rgb, uint32_t* ms);
    // Whether the pictures are palette indices (nextIndexed gives them).
    bool isIndexed() const;
    // The next picture of an indexed video: width x height indices, the
    // picture's colours (8-bit RGB) and its time as next() gives it. False
    // at the end of the file or when the video is not indexed.
    bool nextIndexed(std::vector<uint8_t>& pixels, uint8_t rgb[256][3], uint32_t* ms);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
